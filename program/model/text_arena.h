// Short texts kept for as long as the loaded messages live, packed into chunks (growing from
// small to large, large_blocks.h) so that each costs its bytes and no allocation of its own.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/large_blocks.h"

namespace satchel {

// A text kept in an arena: read like a string_view, and taken as a std::string where one is
// wanted.
class HeldText : public std::string_view {
 public:
  HeldText() = default;
  HeldText(std::string_view text) : std::string_view(text) {}  // NOLINT: reads as its text
  // For literals such as a default in value_or(): the text must outlive the view.
  HeldText(const char* text) : std::string_view(text) {}  // NOLINT: reads as its text
  operator std::string() const { return std::string(data(), size()); }
};

class TextArena {
 public:
  // A lasting copy of the `length` bytes at `text`; valid until clear().
  std::string_view keep(const char* text, std::size_t length);
  // Frees every text.
  void clear();

 private:
  std::vector<LargeBlock<char>> chunks_;
  std::size_t used_ = 0;  // bytes taken from the last chunk
  std::size_t room_ = 0;  // its size
  std::size_t grown_ = 0;  // the size the chunks have grown to
};

}  // namespace satchel
