// Blocks: small ones from the heap; large ones as anonymous mappings trimmed to block
// boundaries, with the huge-page advice (which the kernel may ignore).
#include "model/large_blocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace satchel {
namespace {

std::size_t whole_blocks(std::size_t size) {
  return (size + kLargeBlockSize - 1) / kLargeBlockSize * kLargeBlockSize;
}

bool mapped(std::size_t size) {
  return size >= kMappedBlockSize;
}

}  // namespace

void* take_block_memory(std::size_t size) {
  if (!mapped(size)) return std::malloc(size);
  const std::size_t length = whole_blocks(size);
  // One block more than needed, so that a block boundary falls inside; the ends are returned.
  const std::size_t mapped_length = length + kLargeBlockSize;
  void* mapping =
      mmap(nullptr, mapped_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (start + kLargeBlockSize - 1) & ~(kLargeBlockSize - 1);
  const std::uintptr_t end = start + mapped_length;
  if (aligned > start) munmap(mapping, aligned - start);
  if (end > aligned + length)
    munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
  void* block = reinterpret_cast<void*>(aligned);
  madvise(block, length, MADV_HUGEPAGE);
  return block;
}

void free_block_memory(void* block, std::size_t size) {
  if (mapped(size))
    munmap(block, whole_blocks(size));
  else
    std::free(block);
}

}  // namespace satchel
