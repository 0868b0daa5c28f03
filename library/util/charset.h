// Character sets of message texts: naming them, finding the one a text declares in its
// CHRS (or CODEPAGE) control line, and decoding its bytes to Unicode.
//
// A character set is named by its code page number: 437, 850, 866, 1251, 20866 (KOI8-R),
// 28591 (Latin-1) and 65001 (UTF-8); 0 means none or unknown.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/utf8.h"

namespace bramble {

constexpr int kCharsetNone = 0;
constexpr int kCharsetCp437 = 437;
constexpr int kCharsetCp850 = 850;
constexpr int kCharsetCp866 = 866;
constexpr int kCharsetCp1251 = 1251;
constexpr int kCharsetKoi8r = 20866;
constexpr int kCharsetLatin1 = 28591;
constexpr int kCharsetUtf8 = 65001;

// The character set a name stands for, in any case ("CP866", "IBMPC", "LATIN-1", "UTF-8",
// "ISO-8859-1", "KOI8-R", "866" ...); kCharsetNone when it is not one of those above.
int charset_from_name(std::string_view name);

// The character set a control line declares, the line given without its leading ^A:
// "CHRS: CP866 2", "CHARSET: UTF-8", "CODEPAGE: 866". kCharsetNone for any other line, and
// for a set this unit does not know.
int charset_from_control_line(std::string_view line);

// The character set the text of a message declares: its first known CHRS or CHARSET line,
// else its first known CODEPAGE line; `fallback` without any. Lines end at CR, LF or NUL.
int charset_of_text(std::string_view text, int fallback);

// Decodes one character at `bytes` (`length` > 0): sets `c` and returns how many bytes it
// took, at least 1. Every byte of a single-byte set is one character (bytes below 0x80 are
// ASCII, control codes included); in UTF-8 a byte that does not start a valid character
// (overlong, surrogate, beyond U+10FFFF, cut short) gives U+FFFD and is taken alone. Any
// number that names no set decodes as 437.
std::size_t decode_char(int charset, const unsigned char* bytes, std::size_t length, char32_t& c);

// The whole text decoded, as UTF-8; with `visible`, every character passes visible_char().
std::string decode_to_utf8(int charset, std::string_view bytes, bool visible = false);

// The text decoded as UTF-8 into `out`: at most size - 1 bytes, never part of a character,
// and a NUL (when size > 0; `out` may be null when size is 0). Returns the length of the whole
// conversion. Needs no memory of its own.
std::size_t decode_into_utf8(int charset, std::string_view bytes, bool visible, char* out,
                             std::size_t size);

// The text decoded into at most `count` code points at `out`; returns how many the whole text
// gives.
std::size_t decode_into_ucs(int charset, std::string_view bytes, std::uint32_t* out,
                            std::size_t count);

// UTF-8 text counted in characters as decode_char takes them (a bad byte is one character).
std::size_t utf8_length(std::string_view text);
// The first `characters` characters of UTF-8 text.
std::string_view utf8_prefix(std::string_view text, std::size_t characters);

// A character safe to show on a terminal: control codes 0x00-0x1F and 0x7F become their
// code page 437 glyphs (0x01 ☺, 0x1B ←), C1 controls 0x80-0x9F become U+FFFD, anything else
// stays.
char32_t visible_char(char32_t c);

}  // namespace bramble
