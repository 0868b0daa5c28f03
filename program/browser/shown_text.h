// Message texts as they are shown: decoded from the message's character set (its CHRS or
// CODEPAGE control line, else the run's code page) to UTF-8, and measured in characters.
// The bytes of messages never change; only what reaches the screen is decoded.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "model/message.h"

namespace satchel {

// The character set a message's texts are decoded from.
int shown_charset(const Message& message);

// `bytes` as UTF-8, every character decoded from `charset` (control codes kept: the window
// system draws them as glyphs).
std::string shown_text(int charset, std::string_view bytes);
std::string shown_text(const Message& message, std::string_view bytes);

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

// Writes UTF-8 `text` at column x, row y in scheme colour `colour`, every character a glyph,
// cut at the window's right edge.
void put_shown_text(int window, int x, int y, int colour, std::string_view utf8);

// Clears row y and writes UTF-8 `text` centred on it in the current colour, as WCPUTS centres
// bytes, cut at the window's right edge.
void put_shown_centred(int window, int y, std::string_view utf8);

// A file name or path (or a text holding one) as shown_name gives it, cut or padded to
// exactly `width` characters.
std::string fit_shown_name(std::string_view name, int width);

// Writes fit_shown_name(name, width) at column x, row y in scheme colour `colour`.
void put_shown_name(int window, int x, int y, int colour, std::string_view name, int width);

}  // namespace satchel
