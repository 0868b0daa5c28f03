// The text arena: texts go into the last chunk; a text longer than a chunk gets its own.
#include "model/text_arena.h"

#include <cstring>

namespace satchel {
namespace {

constexpr std::size_t kChunkSize = 256 * 1024;

}  // namespace

std::string_view TextArena::keep(const char* text, std::size_t length) {
  if (length == 0) return {};
  if (length > room_ - used_) {
    const std::size_t size = length > kChunkSize ? length : kChunkSize;
    chunks_.emplace_back(new char[size]);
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
}

}  // namespace satchel
