// UTF-8 text and single code points written into windows: a character the display code page
// has becomes its byte, as byte output would write it; any other keeps its code point.
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "window/glyph_cell.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using bramble::byte_cell;
using bramble::Cell;
using bramble::character_cell;

std::vector<Cell> row_cells(const bramble::MemoryDisplay& d, int row, int col, int count) {
  std::vector<Cell> cells;
  for (int i = 0; i < count; ++i) cells.push_back(d.cell(row, col + i));
  return cells;
}

TEST_F(WindowTest, Utf8TextInTheCodePagesCharactersGivesTheCellsItsBytesGive) {
  int h = plain(0, 0, 39, 3);
  WSHOW(h);
  // "é┌─☺" plus controls and DEL: every one exists in code page 437.
  WPUTSTR(h, "\x82\xDA\xC4\x01\x1B\x7F ok");
  WSETXY(h, 0, 1);
  WPUTSTRU8(h, "\xC3\xA9\xE2\x94\x8C\xE2\x94\x80\x01\x1B\x7F ok");
  EXPECT_EQ(row_cells(display, 1, 0, 10), row_cells(display, 0, 0, 10));
}

TEST_F(WindowTest, OtherCharactersKeepTheirCodePointOneCellEach) {
  int h = plain(0, 0, 39, 3);
  WSHOW(h);
  WSETCURCOLOR(h, 1);
  const std::uint8_t attr = static_cast<std::uint8_t>(WGETCURCOLOR(h));
  // Cyrillic Zhe, an emoji, a bad byte, a cut-short sequence at the end.
  WPUTSTRU8(h,
            "\xD0\x96\xF0\x9F\x98\x80"
            "a\xFF"
            "b\xE2\x94");
  std::vector<Cell> want = {character_cell(U'\u0416', attr),
                            character_cell(U'\U0001F600', attr),
                            byte_cell('a', attr),
                            character_cell(U'\uFFFD', attr),
                            byte_cell('b', attr),
                            character_cell(U'\uFFFD', attr),
                            character_cell(U'\uFFFD', attr)};
  EXPECT_EQ(row_cells(display, 0, 0, 7), want);
  int x = -1;
  WGETXY(h, &x, nullptr);
  EXPECT_EQ(x, 7);
  WPUTUCS(h, 0x0416);
  WPUTUCS(h, 0xD800);  // a surrogate is no character
  EXPECT_EQ(display.cell(0, 7), character_cell(U'\u0416', attr));
  EXPECT_EQ(display.cell(0, 8), character_cell(U'\uFFFD', attr));
}

TEST_F(WindowTest, CharacterCellsWrapKeepTheirCharacterThroughColourAndShadow) {
  int h = WDEFINE(0, 0, 3, 1, 10, 0x80, nullptr, nullptr);  // 4 x 2, shadowed
  WSHOW(h);
  WPUTSTRU8(h, "\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x97");  // five characters wrap
  EXPECT_EQ(display.cell(1, 0), character_cell(U'\u0417', 0x07));
  WCHANGECOLOR(h, 0, 0, 2, 0, 0x1E);
  EXPECT_EQ(display.cell(0, 0), character_cell(U'\u0416', 0x1E));
  // A window beside it casts no shadow here; one over it hides, then shows it again.
  int cover = WDEFINE(0, 0, 1, 0, 10, 0, nullptr, nullptr);
  WSHOW(cover);
  WHIDE(cover);
  EXPECT_EQ(display.cell(0, 0), character_cell(U'\u0416', 0x1E));
}

TEST_F(WindowTest, Code866RunsStoreCyrillicAsBytes) {
  setenv("SATCHEL_CODEPAGE", "866", 1);
  EXPECT_EQ(WGETCODEPAGE(), 866);
  int h = plain(0, 0, 9, 0);
  WSHOW(h);
  WPUTSTRU8(h, "\xD0\x96\xC3\xA9");  // Zhe is 0x86 in 866; e-acute is not in it
  unsetenv("SATCHEL_CODEPAGE");
  EXPECT_EQ(display.cell(0, 0), byte_cell(0x86, 0x07));
  EXPECT_EQ(display.cell(0, 1), character_cell(U'\u00E9', 0x07));
  EXPECT_EQ(WGETCODEPAGE(), 437);
}

}  // namespace
}  // namespace window_test

// A terminal whose character set lacks a glyph shows a stand-in of the same shape.
TEST(GlyphStandIns, FramesBlocksAndArrowsKeepTheirShape) {
  const std::pair<char32_t, char32_t> cases[] = {
      {U'─', U'-'}, {U'═', U'='}, {U'│', U'|'}, {U'║', U'|'}, {U'╔', U'+'},
      {U'┼', U'+'}, {U'▒', U'#'}, {U'█', U'#'}, {U'►', U'>'}, {U'↓', U'v'},
      {U'·', U'.'}, {U'a', U'a'}, {U'Ж', U'?'}, {U'☺', U'?'}, {0x01, U'?'},
  };
  for (const auto& [glyph, shown] : cases)
    EXPECT_EQ(bramble::ascii_stand_in(glyph), shown) << static_cast<std::uint32_t>(glyph);
}
