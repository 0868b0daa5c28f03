// Memory for the large blocks that hold the loaded messages (their texts and records). Blocks
// are mapped on 2 MB boundaries and offered to the kernel for transparent huge pages: loading
// a large packet then takes a page fault per 2 MB rather than per 4 KB, which on a 100 MB
// packet saves more time than the whole rest of the scan.
#pragma once
#include <cstddef>
#include <memory>

namespace satchel {

constexpr std::size_t kLargeBlockSize = std::size_t{2} << 20;

// Maps at least `size` bytes, zeroed, rounded up to whole large blocks; nullptr when memory
// ran out.
void* map_large_block(std::size_t size);
// Unmaps a block mapped for `size` bytes.
void unmap_large_block(void* block, std::size_t size);

struct LargeBlockFree {
  std::size_t size = 0;
  void operator()(void* block) const { unmap_large_block(block, size); }
};
template <typename T>
using LargeBlock = std::unique_ptr<T[], LargeBlockFree>;

// A block of `size` bytes that unmaps itself; empty when memory ran out.
template <typename T>
LargeBlock<T> allocate_large_block(std::size_t size) {
  return LargeBlock<T>(static_cast<T*>(map_large_block(size)), LargeBlockFree{size});
}

}  // namespace satchel
