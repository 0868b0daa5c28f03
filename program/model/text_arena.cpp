// The text arena: texts go into the last chunk; a text longer than the next chunk would be
// gets a chunk of its own size.
#include "model/text_arena.h"

#include <cstring>
#include <new>
#include <utility>

namespace satchel {

std::string_view TextArena::keep(const char* text, std::size_t length) {
  if (length == 0) return {};
  if (length > room_ - used_) {
    grown_ = next_block_size(grown_);
    const std::size_t size = length > grown_ ? length : grown_;
    LargeBlock<char> chunk = allocate_large_block<char>(size);
    if (!chunk) throw std::bad_alloc();
    chunks_.push_back(std::move(chunk));
    used_ = 0;
    room_ = size;
  }
  char* copy = chunks_.back().get() + used_;
  std::memcpy(copy, text, length);
  used_ += length;
  return {copy, length};
}

void TextArena::clear() {
  chunks_.clear();
  chunks_.shrink_to_fit();
  used_ = 0;
  room_ = 0;
  grown_ = 0;
}

}  // namespace satchel
