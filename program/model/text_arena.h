// Short texts kept for as long as the loaded messages live, packed into chunks (growing from
// small to large, large_blocks.h) so that each costs its bytes and no allocation of its own.
// A kept text is preceded by its length, so a message's record holds one pointer per text.
#pragma once
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/large_blocks.h"

namespace satchel {

// The bytes of a length as kept before a text: two, low byte first; a length of
// kLongTextMark or more is marked so in those two and written in the four before them.
constexpr std::size_t kLongTextMark = 0xFFFF;

// A text kept in a TextArena (or in the same layout), read like a string_view.
class HeldText {
 public:
  HeldText() = default;
  // The text whose bytes start at `text`, its length written before it as a TextArena
  // writes it.
  static HeldText at(const char* text) {
    HeldText held;
    held.text_ = text;
    return held;
  }

  const char* data() const { return text_ == nullptr ? "" : text_; }
  std::size_t size() const { return text_ == nullptr ? 0 : length_before(text_); }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }  // NOLINT: reads as its text
  operator std::string() const { return std::string(view()); }
  // Whether this was kept at all (an empty kept text is still kept).
  bool kept() const { return text_ != nullptr; }

  std::string_view substr(std::size_t from, std::size_t count = std::string_view::npos) const {
    return view().substr(from, count);
  }
  template <typename... Args>
  std::size_t find(Args&&... args) const {
    return view().find(std::forward<Args>(args)...);
  }

  friend bool operator==(const HeldText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const HeldText& a, const HeldText& b) { return a.view() == b.view(); }
  friend std::ostream& operator<<(std::ostream& out, const HeldText& text) {
    return out << text.view();
  }

  static std::size_t length_before(const char* text) {
    const auto byte = [text](int at) {
      return static_cast<std::size_t>(static_cast<unsigned char>(text[at]));
    };
    const std::size_t length = byte(-2) | byte(-1) << 8;
    if (length < kLongTextMark) return length;
    return byte(-6) | byte(-5) << 8 | byte(-4) << 16 | byte(-3) << 24;
  }

 private:
  const char* text_ = nullptr;  // the text's first byte; nullptr for none
};

// A kept text or none, read like a std::optional<HeldText>.
class OptionalHeldText {
 public:
  OptionalHeldText() = default;
  OptionalHeldText(HeldText text) : text_(text) {}  // NOLINT: as optional's
  OptionalHeldText& operator=(HeldText text) {
    text_ = text;
    return *this;
  }

  bool has_value() const { return text_.kept(); }
  explicit operator bool() const { return has_value(); }
  const HeldText& operator*() const { return text_; }
  const HeldText* operator->() const { return &text_; }
  std::string_view value_or(std::string_view none) const {
    return has_value() ? text_.view() : none;
  }

 private:
  HeldText text_;
};

class TextArena {
 public:
  // A lasting copy of the `length` bytes at `text`, valid until clear(); an empty one when
  // `length` is 0.
  HeldText keep(const char* text, std::size_t length);
  // Frees every text.
  void clear();
  // Takes over the texts of `other`, which is left empty; they stay where they are. False,
  // with nothing taken, when memory ran out.
  bool adopt(TextArena& other);

 private:
  // Starts a chunk with room for at least `needed` bytes.
  void add_chunk(std::size_t needed);

  std::vector<LargeBlock<char>> chunks_;
  char* last_ = nullptr;  // the last chunk
  std::size_t used_ = 0;  // bytes taken from the last chunk
  std::size_t room_ = 0;  // its size
  std::size_t grown_ = 0;  // the size the chunks have grown to
};

}  // namespace satchel
