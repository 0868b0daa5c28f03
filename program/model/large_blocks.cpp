// Large blocks: anonymous mappings trimmed to block boundaries, with the huge-page advice
// (which the kernel may ignore).
#include "model/large_blocks.h"

#include <sys/mman.h>

#include <cstdint>

namespace satchel {
namespace {

std::size_t whole_blocks(std::size_t size) {
  return (size + kLargeBlockSize - 1) / kLargeBlockSize * kLargeBlockSize;
}

}  // namespace

void* map_large_block(std::size_t size) {
  const std::size_t length = whole_blocks(size);
  // One block more than needed, so that a block boundary falls inside; the ends are returned.
  const std::size_t mapped_length = length + kLargeBlockSize;
  void* mapped =
      mmap(nullptr, mapped_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kLargeBlockSize - 1) & ~(kLargeBlockSize - 1);
  const std::uintptr_t end = start + mapped_length;
  if (aligned > start) munmap(mapped, aligned - start);
  if (end > aligned + length)
    munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
  void* block = reinterpret_cast<void*>(aligned);
  madvise(block, length, MADV_HUGEPAGE);
  return block;
}

void unmap_large_block(void* block, std::size_t size) {
  munmap(block, whole_blocks(size));
}

}  // namespace satchel
