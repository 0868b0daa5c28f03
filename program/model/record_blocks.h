// Records allocated in large blocks rather than one allocation each: a record costs its own
// bytes only, and all of them go at once.
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/large_blocks.h"

namespace satchel {

template <typename Record, std::size_t kPerBlock = kLargeBlockSize / sizeof(Record)>
class RecordBlocks {
  static_assert(std::is_trivially_destructible_v<Record>, "records are dropped, not destroyed");

 public:
  // A default-constructed record, valid until clear(); nullptr when memory ran out. A block's
  // memory is touched only as its records are taken.
  Record* allocate() {
    if (used_ == kPerBlock || blocks_.empty()) {
      LargeBlock<Storage> block = allocate_large_block<Storage>(kPerBlock * sizeof(Storage));
      if (!block) return nullptr;
      try {
        blocks_.push_back(std::move(block));
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
      used_ = 0;
    }
    return new (&blocks_.back()[used_++]) Record();
  }
  // Frees every record.
  void clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    used_ = 0;
  }

 private:
  struct Storage {
    alignas(Record) unsigned char bytes[sizeof(Record)];
  };
  std::vector<LargeBlock<Storage>> blocks_;
  std::size_t used_ = 0;  // records taken from the last block
};

}  // namespace satchel
