// Code page 437 and 866 glyphs as Unicode, and the way back for typed characters: the display
// code page of the window system and of every text decoded for a screen or for a script.
#pragma once

#include <cstdint>

namespace bramble {

enum class CodePage { cp437 = 437, cp866 = 866 };

// The code page named by SATCHEL_CODEPAGE (866), else 437.
CodePage codepage_from_environment();

// The glyph a cell byte shows: every byte, control bytes included, is a printable character.
char32_t codepage_glyph(CodePage page, std::uint8_t byte);

// The byte that shows `c`, or -1 when the code page has none. Built on first use.
int codepage_byte(CodePage page, char32_t c);

}  // namespace bramble
