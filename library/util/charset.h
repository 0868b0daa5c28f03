// Character sets of message texts: naming them, finding the one a text declares in its
// CHRS (or CODEPAGE) control line, and decoding its bytes to Unicode.
//
// A character set is named by its code page number: 437, 850, 852, 848, 866, 1125, 1250,
// 1251, 1252, 10000 (Mac Roman), 20127 (ASCII), 20866 (KOI8-R), 21866 (KOI8-U), 28590 + N
// (ISO 8859-N), 20106-20108 and 64601-64606 (the 7-bit national sets) and 65001 (UTF-8); 0
// means none or unknown. The single-byte tables are generated from the C library's iconv
// (scripts/make-charset-tables.py).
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
constexpr int kCharsetCp852 = 852;
constexpr int kCharsetCp848 = 848;
constexpr int kCharsetCp866 = 866;
constexpr int kCharsetCp1125 = 1125;
constexpr int kCharsetCp1250 = 1250;
constexpr int kCharsetCp1251 = 1251;
constexpr int kCharsetCp1252 = 1252;
constexpr int kCharsetMacRoman = 10000;
constexpr int kCharsetAscii = 20127;
constexpr int kCharsetKoi8r = 20866;
constexpr int kCharsetKoi8u = 21866;
constexpr int kCharsetIso8859 = 28590;  // + the part's number
constexpr int kCharsetLatin1 = kCharsetIso8859 + 1;
constexpr int kCharsetIso646De = 20106;
constexpr int kCharsetIso646Se = 20107;
constexpr int kCharsetIso646No = 20108;
constexpr int kCharsetIso646Gb = 64601;
constexpr int kCharsetIso646Fr = 64602;
constexpr int kCharsetIso646It = 64603;
constexpr int kCharsetIso646Es = 64604;
constexpr int kCharsetIso646Pt = 64605;
constexpr int kCharsetIso646Ca = 64606;
constexpr int kCharsetUtf8 = 65001;

// The character set a name stands for, in any case ("CP866", "IBMPC", "FIDO7", "LATIN-2",
// "UTF-8", "ISO-8859-15", "KOI8-U", "866", "CP-866" ...); kCharsetNone when it is not one of
// those above.
int charset_from_name(std::string_view name);

// Whether `charset` is a number of a set above (not kCharsetNone).
bool charset_known(int charset);

// The decoding table of one single-byte set (437 for a number that names none).
class CharsetTable {
 public:
  explicit CharsetTable(int charset);
  char32_t decode(unsigned char byte) const {
    return byte < 0x80 && !own_lower_half_ ? byte : table_[byte];
  }

 private:
  const char16_t* table_;
  bool own_lower_half_;
};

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
// number that names no set decodes as 437. The 7-bit national sets give their own letters for
// a few ASCII bytes.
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
