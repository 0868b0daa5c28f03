// Cells for Unicode characters, and the glyph a cell shows.
#include "window/glyph_cell.h"

#include "util/charset.h"

namespace bramble {

Cell glyph_cell(CodePage page, char32_t c) {
  if (c < 0x7F) return byte_cell(static_cast<std::uint8_t>(c), 0);  // ASCII and control codes
  if (c == 0x7F) return byte_cell(0x7F, 0);
  int byte = codepage_byte(page, c);
  if (byte >= 0) return byte_cell(static_cast<std::uint8_t>(byte), 0);
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  return character_cell(c, 0);
}

char32_t shown_glyph(CodePage page, Cell cell) {
  if (!holds_character(cell)) return codepage_glyph(page, static_cast<std::uint8_t>(cell & 0xFF));
  return visible_char(cell_code_point(cell));
}

char32_t ascii_stand_in(char32_t c) {
  if (c < 0x7F && c >= 0x20) return c;
  if (c >= 0x2500 && c <= 0x257F) {
    switch (c) {
      case U'─': case U'━': case U'┄': case U'┅': case U'┈': case U'┉': case U'╌': case U'╍':
        return U'-';
      case U'═':
        return U'=';
      case U'│': case U'┃': case U'┆': case U'┇': case U'┊': case U'┋': case U'╎': case U'╏':
      case U'║':
        return U'|';
      default:
        return U'+';
    }
  }
  if ((c >= 0x2580 && c <= 0x259F) || c == U'■' || c == U'▬') return U'#';
  switch (c) {
    case U'←': case U'◄': case U'◀': case U'«':
      return U'<';
    case U'→': case U'►': case U'▶': case U'»':
      return U'>';
    case U'↑': case U'▲':
      return U'^';
    case U'↓': case U'▼':
      return U'v';
    case U'↕':
      return U'|';
    case U'↔':
      return U'-';
    case U'·': case U'∙':
      return U'.';
    case U'•': case U'○': case U'◘': case U'◙':
      return U'*';
    case 0xA0:
      return U' ';
    default:
      return U'?';
  }
}

}  // namespace bramble
