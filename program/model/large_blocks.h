// Memory for the blocks that hold the loaded messages (their texts and records), the file
// window and large vectors. A store of them starts with a small block and doubles each next
// one up to kSmallBlockLimit, then takes blocks of kLargeBlockSize: a small file costs about
// what it holds, and a store that outgrows the small blocks goes straight to huge pages.
// Blocks of kMappedBlockSize or more are mapped as whole 2 MB blocks on 2 MB boundaries and
// offered to the kernel for transparent huge pages: loading a large packet then takes a page
// fault per 2 MB rather than per 4 KB. On a virtual machine a 4 KB fault can cost 10-15 us,
// so the megabyte of blocks between 64 KB and 2 MB alone would cost several milliseconds.
// Smaller blocks come from the heap, where a huge page would cost far more than they hold.
#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace satchel {

constexpr std::size_t kLargeBlockSize = std::size_t{2} << 20;
constexpr std::size_t kFirstBlockSize = std::size_t{4} << 10;
constexpr std::size_t kSmallBlockLimit = std::size_t{64} << 10;
constexpr std::size_t kMappedBlockSize = std::size_t{1} << 20;

// The size of a growing store's next block after one of `last` bytes (0: none yet).
constexpr std::size_t next_block_size(std::size_t last) {
  if (last == 0) return kFirstBlockSize;
  return last < kSmallBlockLimit ? last * 2 : kLargeBlockSize;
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

// Moves the blocks of `from` into `into` before its last block, which a store goes on
// filling; `from` is left with none. False, with nothing moved, when memory ran out.
template <typename T>
bool take_blocks_before_last(std::vector<LargeBlock<T>>& into, std::vector<LargeBlock<T>>& from) {
  try {
    into.reserve(into.size() + from.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  into.insert(into.empty() ? into.end() : into.end() - 1, std::make_move_iterator(from.begin()),
              std::make_move_iterator(from.end()));
  from.clear();
  return true;
}

// For vectors that may grow large (the orders of the messages, sort keys): their storage
// comes in blocks as above, so a large one takes huge pages rather than a fault per 4 KB.
template <typename T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <typename U>
  BlockAllocator(const BlockAllocator<U>&) {}  // NOLINT: allocators convert implicitly

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* block = take_block_memory(count == 0 ? sizeof(T) : count * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t count) {
    free_block_memory(block, count == 0 ? sizeof(T) : count * sizeof(T));
  }
  template <typename U>
  bool operator==(const BlockAllocator<U>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const BlockAllocator<U>&) const {
    return false;
  }
};
template <typename T>
using BlockVector = std::vector<T, BlockAllocator<T>>;

}  // namespace satchel
