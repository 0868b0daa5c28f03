// Records allocated in blocks rather than one allocation each: a record costs its own bytes
// only, and all of them go at once. The blocks grow from small to large (large_blocks.h).
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/large_blocks.h"

namespace satchel {

template <typename Record>
class RecordBlocks {
  static_assert(std::is_trivially_destructible_v<Record>, "records are dropped, not destroyed");

 public:
  // A default-constructed record, valid until clear(); nullptr when memory ran out. A block's
  // memory is touched only as its records are taken.
  Record* allocate() {
    if (used_ == block_size_ / sizeof(Storage)) {
      const std::size_t size = next_block_size(block_size_);
      LargeBlock<Storage> block = allocate_large_block<Storage>(size);
      if (!block) return nullptr;
      try {
        blocks_.push_back(std::move(block));
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
      used_ = 0;
      block_size_ = size;
    }
    return new (&blocks_.back()[used_++]) Record();
  }
  // Takes over the records of `other`, which is left empty; they stay where they are. False,
  // with nothing taken, when memory ran out.
  bool adopt(RecordBlocks& other) {
    if (blocks_.empty()) {
      std::swap(*this, other);
      return true;
    }
    if (!take_blocks_before_last(blocks_, other.blocks_)) return false;
    other.clear();
    return true;
  }
  // Frees every record.
  void clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    used_ = 0;
    block_size_ = 0;
  }

 private:
  struct Storage {
    alignas(Record) unsigned char bytes[sizeof(Record)];
  };
  static_assert(sizeof(Storage) <= kFirstBlockSize, "a block holds at least one record");
  std::vector<LargeBlock<Storage>> blocks_;
  std::size_t used_ = 0;        // records taken from the last block
  std::size_t block_size_ = 0;  // its bytes
};

}  // namespace satchel
