// Texts decoded for the screen: bytes of a character set to UTF-8, and UTF-8 measured and cut
// in characters. The bytes themselves never change; only what is shown is decoded.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace satchel {

// `bytes` as UTF-8, every character decoded from `charset` (control codes kept: the window
// system draws them as glyphs).
std::string shown_text(int charset, std::string_view bytes);

// Whether a byte of UTF-8 text continues a character rather than beginning one.
inline bool continues_char(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Characters in UTF-8 text made by shown_text (or plain ASCII).
std::size_t char_count(std::string_view utf8);
// The first `count` characters.
std::string_view first_chars(std::string_view utf8, std::size_t count);
// The text cut or padded with blanks to exactly `width` characters.
std::string fit_chars(std::string_view utf8, int width);

}  // namespace satchel
