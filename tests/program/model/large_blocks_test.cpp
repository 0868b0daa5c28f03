// Block memory: sizes, alignment, and vectors kept in blocks.
#include "model/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace satchel {
namespace {

TEST(LargeBlocks, StoresGrowFromSmallBlocksStraightToLargeOnes) {
  std::size_t size = next_block_size(0);
  EXPECT_EQ(kFirstBlockSize, size);
  std::size_t steps = 0;
  while (size < kSmallBlockLimit) {
    size = next_block_size(size);
    ++steps;
  }
  EXPECT_EQ(kSmallBlockLimit, size);
  EXPECT_EQ(4u, steps);
  EXPECT_EQ(kLargeBlockSize, next_block_size(kSmallBlockLimit));
  EXPECT_EQ(kLargeBlockSize, next_block_size(kLargeBlockSize));
}

// Every size a store or vector asks for is writable over its whole length and freed again;
// mapped ones lie on block boundaries and come cleared.
TEST(LargeBlocks, BlocksOfEverySizeAreUsableAndLargeOnesAligned) {
  for (std::size_t size : {std::size_t{1}, kFirstBlockSize, kMappedBlockSize - 1, kMappedBlockSize,
                           kLargeBlockSize, kLargeBlockSize, kLargeBlockSize, kLargeBlockSize + 1,
                           3 * kLargeBlockSize}) {
    SCOPED_TRACE(size);
    LargeBlock<unsigned char> block = allocate_large_block<unsigned char>(size);
    ASSERT_TRUE(block);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block.get());
    if (size >= kMappedBlockSize) {
      EXPECT_EQ(0u, at % kLargeBlockSize);
      for (std::size_t i = 0; i < size; i += 4096) ASSERT_EQ(0, block[i]);
    }
    std::memset(block.get(), 0xA5, size);
    EXPECT_EQ(0xA5, block[size - 1]);
  }
}

TEST(LargeBlocks, BlockVectorsGrowKeepingTheirItems) {
  BlockVector<std::uint64_t> items;
  const std::size_t count = 3 * kLargeBlockSize / sizeof(std::uint64_t) + 5;
  for (std::size_t i = 0; i < count; ++i) items.push_back(i * 7);
  for (std::size_t i = 0; i < count; i += 997) ASSERT_EQ(i * 7, items[i]);
  BlockVector<std::uint64_t> copy = items;
  items.clear();
  items.shrink_to_fit();
  EXPECT_EQ(count, copy.size());
  EXPECT_EQ((count - 1) * 7, copy.back());
}

}  // namespace
}  // namespace satchel
