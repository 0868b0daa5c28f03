// Cells for Unicode characters, and the glyph a cell shows.
#include "window/glyph_cell.h"

#include <string_view>

#include "util/charset.h"

namespace bramble {

Cell glyph_cell(CodePage page, char32_t c) {
  // Control codes must skip the lookup below: the reverse map is keyed by glyph, so U+0001 is not
  // in it, while U+263A, the glyph of byte 1, is. Both end up as byte cell 1.
  if (c < 0x7F) return byte_cell(static_cast<std::uint8_t>(c), 0);  // ASCII and control codes
  if (c == 0x7F) return byte_cell(0x7F, 0);
  int byte = codepage_byte(page, c);
  if (byte >= 0) return byte_cell(static_cast<std::uint8_t>(byte), 0);
  // Surrogates and values above U+10FFFF become U+FFFD, the same rule encode_utf8 follows.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  return character_cell(c, 0);
}

char32_t shown_glyph(CodePage page, Cell cell) {
  // A byte cell depends on the page, so one byte can show different letters under 437 and 866; a
  // character cell ignores the page.
  if (!holds_character(cell)) return codepage_glyph(page, static_cast<std::uint8_t>(cell & 0xFF));
  return visible_char(cell_code_point(cell));
}

namespace {

struct StandIn {
  char32_t shown;
  std::u32string_view glyphs;
};
constexpr StandIn kStandIns[] = {
    {U'-', U"─━┄┅┈┉╌╍↔"}, {U'=', U"═"},    {U'|', U"│┃┆┇┊┋╎╏║↕"}, {U'#', U"■▬"},
    {U'<', U"←◄◀«"},      {U'>', U"→►▶»"}, {U'^', U"↑▲"},         {U'v', U"↓▼"},
    {U'.', U"·∙"},        {U'*', U"•○◘◙"}, {U' ', U"\u00A0"},
};

}  // namespace

char32_t ascii_stand_in(char32_t c) {
  if (c < 0x7F && c >= 0x20) return c;
  // The table goes before the ranges below because they overlap: U+2500 is listed as '-' but would
  // otherwise become '+', while U+250C is unlisted and does become '+'.
  for (const StandIn& stand_in : kStandIns)
    if (stand_in.glyphs.find(c) != std::u32string_view::npos) return stand_in.shown;
  if (c >= 0x2500 && c <= 0x257F) return U'+';  // corners, tees and crossings of frames
  if (c >= 0x2580 && c <= 0x259F) return U'#';  // blocks and shades
  return U'?';
}

}  // namespace bramble
