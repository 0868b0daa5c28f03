// Message texts as they are shown: decoded from the message's character set (its CHRS or
// CODEPAGE control line, else the run's code page) to UTF-8, and measured in characters.
// The bytes of messages never change; only what reaches the screen is decoded.
#pragma once
#include <string>
#include <string_view>

#include "base/utf8_text.h"
#include "model/message.h"

namespace satchel {

// The character set a message's texts are decoded from.
int shown_charset(const Message& message);

// A text of the message as shown_text decodes it from the message's character set.
std::string shown_text(const Message& message, std::string_view bytes);

// The same characters as bytes of the display code page, for the places that take bytes (a
// window's frame): '?' for a character the code page does not hold.
std::string shown_code_page_text(const Message& message, std::string_view bytes);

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
