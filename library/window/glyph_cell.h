// The cell that shows a Unicode character: a byte of the display code page where the page has
// the character, so that text in the page's own characters gives exactly the cells its bytes
// give; otherwise a character cell.
#pragma once

#include "util/code_page.h"
#include "window/services.h"

namespace bramble {

// Control codes (U+0000-U+001F, U+007F) become the bytes themselves, drawn as their glyphs.
Cell glyph_cell(CodePage page, char32_t c);

// The character a cell shows on a terminal: the code page glyph of a byte, or the cell's own
// character made safe (a C1 control shows U+FFFD, a control code its code page 437 glyph).
char32_t shown_glyph(CodePage page, Cell cell);

// What stands for a glyph a terminal's character set lacks: lines and corners of frames as
// '-', '=', '|' and '+', blocks as '#', arrows and triangles as "<>^v", anything else '?'.
char32_t ascii_stand_in(char32_t glyph);

}  // namespace bramble
