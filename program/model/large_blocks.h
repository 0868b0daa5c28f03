// Memory for the blocks that hold the loaded messages (their texts and records) and the list
// nodes. A store of them starts with a small block and doubles each next one up to
// kLargeBlockSize, so a small file costs about what it holds. Blocks of kLargeBlockSize or
// more are mapped on 2 MB boundaries and offered to the kernel for transparent huge pages:
// loading a large packet then takes a page fault per 2 MB rather than per 4 KB, which on a
// 100 MB packet saves more time than the whole rest of the scan. Smaller blocks come from the
// heap, where a huge page would cost far more than they hold.
#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>

namespace satchel {

constexpr std::size_t kLargeBlockSize = std::size_t{2} << 20;
constexpr std::size_t kFirstBlockSize = std::size_t{4} << 10;

// The size of a growing store's next block after one of `last` bytes (0: none yet).
constexpr std::size_t next_block_size(std::size_t last) {
  return last == 0 ? kFirstBlockSize : std::min(last * 2, kLargeBlockSize);
}

// At least `size` bytes (size > 0), not cleared; nullptr when memory ran out.
void* take_block_memory(std::size_t size);
// Frees a block taken for `size` bytes.
void free_block_memory(void* block, std::size_t size);

struct LargeBlockFree {
  std::size_t size = 0;
  void operator()(void* block) const { free_block_memory(block, size); }
};
template <typename T>
using LargeBlock = std::unique_ptr<T[], LargeBlockFree>;

// A block of `size` bytes that frees itself; empty when memory ran out.
template <typename T>
LargeBlock<T> allocate_large_block(std::size_t size) {
  return LargeBlock<T>(static_cast<T*>(take_block_memory(size)), LargeBlockFree{size});
}

}  // namespace satchel
