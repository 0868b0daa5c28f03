// Code page glyph tables: every byte is a printable glyph of one column, and typed
// characters find their way back to the byte.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>

#include "util/code_page.h"

namespace bramble {
namespace {

// Checks the glyph tables of two code pages in both directions: from a byte to a glyph that a
// terminal can print in one column, and from a character back to its byte. Control bytes have
// glyphs too, so the tables cover all 256 values.
TEST(TerminalCodePage, EveryByteIsOnePrintableColumn) {
  // wcwidth answers by the LC_CTYPE locale, so this has to come before the loop.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (CodePage page : {CodePage::cp437, CodePage::cp866}) {
    for (int byte = 0; byte < 256; ++byte) {
      char32_t glyph = codepage_glyph(page, static_cast<std::uint8_t>(byte));
      EXPECT_GE(glyph, 0x20u) << byte;
      EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << byte;  // no C1 controls
      EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyph)), 1) << std::hex << byte;
    }
  }
}

TEST(TerminalCodePage, GlyphsOfTheControlRangeAndFrames) {
  EXPECT_EQ(codepage_glyph(CodePage::cp437, 0x01), U'☺');
  EXPECT_EQ(codepage_glyph(CodePage::cp437, 0x1B), U'←');
  EXPECT_EQ(codepage_glyph(CodePage::cp437, 0x7F), U'⌂');
  EXPECT_EQ(codepage_glyph(CodePage::cp437, 0x9B), U'¢');
  EXPECT_EQ(codepage_glyph(CodePage::cp437, 0xB3), U'│');
  EXPECT_EQ(codepage_glyph(CodePage::cp437, 0xC9), U'╔');
  EXPECT_EQ(codepage_glyph(CodePage::cp866, 0x9B), U'Ы');
  EXPECT_EQ(codepage_glyph(CodePage::cp866, 0xC9), U'╔');
  EXPECT_EQ(codepage_glyph(CodePage::cp866, 0xFC), U'№');
}

// Byte 0 stays out of the round trip. That each other byte returns as itself also means no two of
// them share a glyph.
TEST(TerminalCodePage, EveryGlyphMapsBackToItsByte) {
  for (CodePage page : {CodePage::cp437, CodePage::cp866})
    for (int byte = 1; byte < 256; ++byte)
      EXPECT_EQ(codepage_byte(page, codepage_glyph(page, static_cast<std::uint8_t>(byte))), byte)
          << static_cast<int>(page) << " " << byte;
  EXPECT_EQ(codepage_byte(CodePage::cp437, U' '), 0x20);
  // A character the page lacks gives -1, which no byte value can be.
  EXPECT_EQ(codepage_byte(CodePage::cp437, U'Ж'), -1);
  EXPECT_EQ(codepage_byte(CodePage::cp866, U'é'), -1);
}

}  // namespace
}  // namespace bramble
