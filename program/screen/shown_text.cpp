// Message texts decoded for the screen.
#include "screen/shown_text.h"

#include <bramble.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/file_names.h"

namespace satchel {

// Turns message bytes into text for the screen and writes UTF-8 into windows, cutting and padding
// by characters, not bytes. The functions that take a message get its character set from
// shown_charset, which reads the current code page on each call, so nothing is cached here. The
// put functions expect text that is UTF-8 already and do no decoding.
int shown_charset(const Message& message) {
  return decoded_charset(message, WGETCODEPAGE());
}

std::string shown_text(const Message& message, std::string_view bytes) {
  return shown_text(shown_charset(message), bytes);
}

std::string shown_code_page_text(const Message& message, std::string_view bytes) {
  const int page = WGETCODEPAGE();
  const int charset = shown_charset(message);
  bool ascii = true;
  for (char byte : bytes) ascii = ascii && static_cast<unsigned char>(byte) < 0x80;
  // Plain ASCII, or text already in the display code page, goes back byte for byte and skips the
  // tables below.
  if (ascii || charset == page) return std::string(bytes);
  // The characters of the code page's upper half, by byte.
  char all[128];
  for (int i = 0; i < 128; ++i) all[i] = static_cast<char>(0x80 + i);
  std::uint32_t glyphs[128];
  CHRSTOUCS(page, all, sizeof all, glyphs, 128);
  // One slot per input byte is the room offered; the resize then trims to the count CHRSTOUCS
  // returns.
  std::vector<std::uint32_t> characters(bytes.size());
  characters.resize(
      CHRSTOUCS(charset, bytes.data(), bytes.size(), characters.data(), characters.size()));
  std::string out;
  for (std::uint32_t c : characters) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    const std::uint32_t* found = std::find(glyphs, glyphs + 128, c);
    // The position in the table gives the byte: a match at index 5 becomes 0x85.
    out.push_back(found == glyphs + 128 ? '?' : static_cast<char>(0x80 + (found - glyphs)));
  }
  return out;
}

void put_shown_text(int window, int x, int y, int colour, std::string_view utf8) {
  int width = 0, height = 0;
  if (WGETSIZE(window, &width, &height) != 0 || x < 0 || x >= width) return;
  // The check above keeps width - x at 1 or more: column 70 of an 80-column window leaves 10
  // characters.
  const std::string part(first_chars(utf8, static_cast<std::size_t>(width - x)));
  if (part.empty()) return;
  WSETCURCOLOR(window, colour);
  WSETXY(window, x, y);
  WPUTSTRU8(window, part.c_str());
}

void put_shown_centred(int window, int y, std::string_view utf8) {
  int width = 0, height = 0;
  if (WGETSIZE(window, &width, &height) != 0) return;
  const std::string part(first_chars(utf8, static_cast<std::size_t>(width)));
  const int length = static_cast<int>(char_count(part));
  WSETXY(window, 0, y);
  WCLEARLINE(window);
  // With width 80, a text of 9 characters starts at column 35; one of 79 or 80 starts at 0.
  WSETXY(window, length < width - 1 ? (width - 1 - length) / 2 : 0, y);
  WPUTSTRU8(window, part.c_str());
}

std::string fit_shown_name(std::string_view name, int width) {
  return fit_chars(shown_name(name), width);
}

void put_shown_name(int window, int x, int y, int colour, std::string_view name, int width) {
  put_shown_text(window, x, y, colour, fit_shown_name(name, width));
}

}  // namespace satchel
