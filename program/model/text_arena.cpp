// The text arena: texts go into the last chunk, each after its length; a text longer than
// the next chunk would be gets a chunk of its own size.
#include "model/text_arena.h"

#include <cstring>
#include <new>
#include <utility>

namespace satchel {
namespace {

// What an empty kept text points at: its length, then a NUL for data().
constexpr char kEmptyText[] = {0, 0, 0};

void put_byte(char* at, std::size_t value) { *at = static_cast<char>(value & 0xFF); }

}  // namespace

HeldText TextArena::keep(const char* text, std::size_t length) {
  if (length == 0) return HeldText::at(kEmptyText + 2);
  const std::size_t prefix = length < kLongTextMark ? 2 : 6;
  if (prefix + length > room_ - used_) add_chunk(prefix + length);
  char* copy = last_ + used_ + prefix;
  used_ += prefix + length;
  if (prefix == 2) {
    put_byte(copy - 2, length);
    put_byte(copy - 1, length >> 8);
  } else {
    put_byte(copy - 2, kLongTextMark);
    put_byte(copy - 1, kLongTextMark >> 8);
    for (int i = 0; i < 4; ++i) put_byte(copy - 6 + i, length >> (8 * i));
  }
  std::memcpy(copy, text, length);
  return HeldText::at(copy);
}

void TextArena::add_chunk(std::size_t needed) {
  grown_ = next_block_size(grown_);
  const std::size_t size = needed > grown_ ? needed : grown_;
  LargeBlock<char> chunk = allocate_large_block<char>(size);
  if (!chunk) throw std::bad_alloc();
  last_ = chunk.get();
  chunks_.push_back(std::move(chunk));
  used_ = 0;
  room_ = size;
}

bool TextArena::adopt(TextArena& other) {
  if (chunks_.empty()) {
    std::swap(*this, other);
    return true;
  }
  if (!take_blocks_before_last(chunks_, other.chunks_)) return false;
  other.clear();
  return true;
}

void TextArena::clear() {
  chunks_.clear();
  chunks_.shrink_to_fit();
  last_ = nullptr;
  used_ = 0;
  room_ = 0;
  grown_ = 0;
}

}  // namespace satchel
