// Frames, titles, boxes, rules with their junctions, and colour schemes.
#include <cstring>

#include "window_fixture.h"

namespace window_test {
namespace {

// Checks what frames, titles, boxes, rules and colours leave on the fixture's display, where a
// cell holds the attribute in its high byte and the character in its low byte. Colours come from
// schemes of 17 entries, kept in numbered slots and copied into a window by WDEFINE; drawing then
// picks entries from that copy. Box and rule positions are client positions, so in a framed window
// the display shows them one row and one column further on. Bad arguments give 421, and a scheme
// entry out of range gives 436.
TEST_F(WindowTest, FrameIsDrawnInEntryTwoClockwiseFromTheTopLeft) {
  // Digits make the order visible: 1, 3, 5 and 7 are the corners from the top left onwards, and 2,
  // 4, 6 and 8 are the top, right, bottom and left sides.
  int h = WDEFINE(0, 0, 4, 2, 0, 0, "12345678", nullptr);
  WSHOW(h);
  EXPECT_EQ(display.text(0, 0, 5), "12223");
  EXPECT_EQ(display.text(1, 0, 5), "8   4");
  EXPECT_EQ(display.text(2, 0, 5), "76665");
  EXPECT_EQ(display.attr(0, 0), 0x1F);  // slot 0, entry 2
  EXPECT_EQ(display.attr(1, 1), 0x1E);  // entry 0 inside
  // A short frame string leaves the missing positions as character 0.
  EXPECT_EQ(WSETBORDER(h, "ab"), 0);
  EXPECT_EQ(display.ch(0, 4), 0);
  EXPECT_EQ(display.ch(2, 0), 0);
  EXPECT_EQ(display.ch(0, 1), 'b');
}

TEST_F(WindowTest, TitleIsCentredInEntryThreeAndCutBeforeTheCorners) {
  // A title of 9 in a width of 30 leaves 21 cells, and the odd one goes to the left: 11 before, 10
  // after. The 40-character title starts right after the corner and keeps 17 characters, which
  // leaves one frame cell before the right corner at 19.
  struct Case {
    int width;
    const char* title;
    int first, count;
  } cases[] = {
      {30, "123456789", 11, 9},
      {20, "0123456789012345678901234567890123456789", 1, 17},
      {20, "01234567890123456", 2, 17},
      {21, "", 10, 0},
  };
  for (const Case& c : cases) {
    int h = WDEFINE(0, 0, c.width - 1, 3, 0, 0, kDoubleBox, c.title);
    WSHOW(h);
    std::string top = display.text(0, 0, c.width);
    std::string expected = "\xC9" + std::string(c.width - 2, '\xCD') + "\xBB";
    expected.replace(c.first, c.count, std::string(c.title, c.count));
    EXPECT_EQ(top, expected) << c.title;
    if (c.count) {
      EXPECT_EQ(display.attr(0, c.first), 0x1F);
    }
    // Only the drawing is cut; the window keeps the whole title.
    EXPECT_STREQ(WGETTITLE(h), c.title);
    WRELEASE(h);
  }
}

TEST_F(WindowTest, NewTitleErasesTheOldOneAndIsNotKept) {
  int h = WDEFINE(0, 0, 29, 3, 10, 0, kDoubleBox, "a long first title");
  WSHOW(h);
  EXPECT_EQ(WSETTITLE(h, "short"), 0);
  // 12 + 5 + 11 fills the 28 cells between the corners, so the frame is restored wherever the
  // longer title stood.
  EXPECT_EQ(display.text(0, 0, 30),
            "\xC9" + std::string(12, '\xCD') + "short" + std::string(11, '\xCD') + "\xBB");
  // WSETTITLE draws without storing, so this still returns the title given to WDEFINE.
  EXPECT_STREQ(WGETTITLE(h), "a long first title");
  // A window without a frame has no place for a title.
  EXPECT_EQ(WSETTITLE(plain(0, 0, 9, 9), "x"), 421);
}

TEST_F(WindowTest, FrameAndTitleAreCopiesOfTheCallersStrings) {
  char frame[9], title[8];
  std::strcpy(frame, kDoubleBox);
  std::strcpy(title, "Packets");
  int h = WDEFINE(0, 0, 19, 3, 10, 0, frame, title);
  // Eight bytes only, so the closing NUL stays in place.
  std::memset(frame, 'X', 8);
  std::memset(title, 'Y', 7);
  EXPECT_STREQ(WGETBORDER(h), kDoubleBox);
  EXPECT_STREQ(WGETTITLE(h), "Packets");
  EXPECT_NE(WGETBORDER(h), frame);
  // The argument is the window's stored string, so the call has to read it before letting go of
  // the old copy.
  EXPECT_EQ(WSETBORDER(h, WGETBORDER(h)), 0);  // its own copy given back
  EXPECT_STREQ(WGETBORDER(h), kDoubleBox);
  EXPECT_EQ(WSETBORDER(h, kSingleBox), 0);
  EXPECT_STREQ(WGETBORDER(h), kSingleBox);
  int untitled = plain(0, 0, 5, 5);
  EXPECT_EQ(WGETBORDER(untitled), nullptr);
  EXPECT_EQ(WGETTITLE(untitled), nullptr);
}

TEST_F(WindowTest, FrameCanBeRestyledButNotAddedOrRemoved) {
  int h = plain(0, 0, 9, 2);
  WPUTS(h, "text");
  WSHOW(h);
  EXPECT_EQ(WSETBORDER(h, kDoubleBox), 421);
  // The refused call must not have drawn over row 0, where a frame would have gone.
  EXPECT_EQ(display.text(0, 0, 4), "text");
  int f = framed(20, 0, 29, 2);
  EXPECT_EQ(WSETBORDER(f, nullptr), 421);
  EXPECT_STREQ(WGETBORDER(f), kDoubleBox);
}

TEST_F(WindowTest, BoxDrawsItsEdgesAndLeavesTheInside) {
  int h = plain(0, 0, 9, 4);
  // Fifty dots fill the 10 x 5 client, so any cell the box wrongly touches shows.
  WPUTS(h, std::string(50, '.').c_str());
  WSHOW(h);
  // Both corners are part of the box: columns 1 to 5, rows 1 to 3.
  EXPECT_EQ(WBOX(h, 1, 1, 5, 3, 0x4F, "abcdefgh"), 0);
  EXPECT_EQ(display.text(1, 0, 7), ".abbbc.");
  EXPECT_EQ(display.text(2, 0, 7), ".h...d.");
  EXPECT_EQ(display.text(3, 0, 7), ".gfffe.");
  EXPECT_EQ(display.attr(1, 1), 0x4F);
  EXPECT_EQ(display.attr(2, 2), 0x07);
  // Unlike WSETBORDER, which leaves character 0 for missing positions.
  EXPECT_EQ(WBOX(h, 0, 0, 2, 2, 0x4F, "ab"), 0);  // missing positions are spaces
  EXPECT_EQ(display.text(0, 0, 3), "ab ");
  // The a in the middle is the top left corner of the earlier box, now inside this one and
  // untouched.
  EXPECT_EQ(display.text(1, 0, 3), " a ");  // the sides are spaces, the inside stays
  struct Case {
    // The largest corner is 9, 4, so 10 and 5 are just outside. Corners in the wrong order are
    // refused too.
    int x1, y1, x2, y2;
  } bad[] = {{-1, 0, 3, 3}, {0, -1, 3, 3}, {0, 0, 10, 3}, {0, 0, 3, 5}, {5, 0, 3, 3}};
  for (const Case& c : bad) EXPECT_EQ(WBOX(h, c.x1, c.y1, c.x2, c.y2, 7, "12345678"), 421);
  EXPECT_EQ(WBOX(h, 0, 0, 3, 3, 7, nullptr), 421);
}

// The characters of a window's row (outer-relative) as shown.
std::string shown_row(const bramble::MemoryDisplay& d, int row, int left, int width) {
  return d.text(row, left, width);
}

TEST_F(WindowTest, SingleRuleAcrossADoubleBoxJoinsBothSides) {
  int h = framed(0, 0, 9, 4);
  WSHOW(h);
  // The 8 cells span the whole client, so both ends touch the frame, and the frame cells there
  // turn into junctions.
  EXPECT_EQ(WHLINE(h, 0, 1, 8, 0), 0);
  EXPECT_EQ(shown_row(display, 2, 0, 10), "\xC7" + std::string(8, '\xC4') + "\xB6");  // ╟────────╢
  EXPECT_EQ(WVLINE(h, 3, 0, 3, 1), 0);
  // ═ above becomes ╦, the crossed ─ becomes ╨ and then ╫, the bottom ═ becomes ╩.
  EXPECT_EQ(display.ch(0, 4), 0xCB);
  EXPECT_EQ(display.ch(2, 4), 0xD7);
  EXPECT_EQ(display.ch(4, 4), 0xCA);
  EXPECT_EQ(display.ch(1, 4), 0xBA);
  EXPECT_EQ(display.ch(3, 4), 0xBA);
}

TEST_F(WindowTest, RulesJoinFramesAndEachOther) {
  struct Case {
    const char* what;
    const char* frame;
    bool horizontal_first;
    // dbl1 belongs to the vertical rule and dbl2 to the horizontal one, whichever is drawn first.
    int dbl1, dbl2;
    // Display positions: the rules cross at client column 3 of row 1, which is row 2, column 4
    // here.
    int row, col;
    int expected;
  } cases[] = {
      // A horizontal rule crossing a vertical rule makes a cross.
      {"single cross", kSingleBox, false, 0, 0, 2, 4, 0xC5},
      {"double over single", kSingleBox, false, 0, 1, 2, 4, 0xD8},  // ╪
      {"single over double", kSingleBox, false, 1, 0, 2, 4, 0xD7},  // ╫
      {"double cross", kDoubleBox, false, 1, 1, 2, 4, 0xCE},        // ╬
      // A vertical rule crossing a horizontal rule: ─ becomes ┴ then ┼ below it.
      {"vertical over single", kSingleBox, true, 0, 0, 2, 4, 0xC5},
      {"single frame, left end", kSingleBox, false, 0, 0, 2, 0, 0xC3},     // ├
      {"single frame, right end", kSingleBox, false, 0, 0, 2, 9, 0xB4},    // ┤
      {"double rule, single frame", kSingleBox, false, 0, 1, 2, 0, 0xC6},  // ╞
      {"top of single frame", kSingleBox, false, 0, 0, 0, 4, 0xC2},        // ┬
      {"bottom of double frame", kDoubleBox, false, 0, 0, 4, 4, 0xCF},     // ╧
  };
  for (const Case& c : cases) {
    int h = WDEFINE(0, 0, 9, 4, 10, 0, c.frame, nullptr);
    WSHOW(h);
    // The rule drawn second meets the first and makes the junction, so both orders are tried.
    if (c.horizontal_first) {
      WHLINE(h, 0, 1, 8, c.dbl2);
      WVLINE(h, 3, 0, 3, c.dbl1);
    } else {
      WVLINE(h, 3, 0, 3, c.dbl1);
      WHLINE(h, 0, 1, 8, c.dbl2);
    }
    EXPECT_EQ(display.ch(c.row, c.col), c.expected) << c.what;
    WRELEASE(h);
  }
}

TEST_F(WindowTest, RuleLengthsAndLimits) {
  int f = plain(0, 0, 9, 3);  // frameless: the last column is never drawn by a horizontal rule
  WSHOW(f);
  // A length of -1 runs as far as the rule may go: columns 2 to 8, which is 7 cells.
  EXPECT_EQ(WHLINE(f, 2, 0, -1, 0), 0);
  EXPECT_EQ(display.text(0, 0, 10), "  " + std::string(7, '\xC4') + " ");
  // A length of 0 draws nothing and still succeeds.
  EXPECT_EQ(WHLINE(f, 0, 1, 0, 0), 0);
  EXPECT_EQ(display.text(1, 0, 10), std::string(10, ' '));
  EXPECT_EQ(WVLINE(f, 0, 1, -1, 1), 0);  // a vertical rule reaches the last row
  EXPECT_EQ(display.ch(3, 0), 0xBA);
  EXPECT_EQ(WLINE(f, 1, 1, 4, 1, 0), 0);
  EXPECT_EQ(display.text(1, 1, 4),
            std::string(3, '\xC4') + " ");  // the end point is not a rule cell
  // The end points differ in both x and y, and a slanted line is refused.
  EXPECT_EQ(WLINE(f, 1, 1, 4, 2, 0), 421);
  EXPECT_EQ(WHLINE(f, 10, 0, 1, 0), 421);
  EXPECT_EQ(WHLINE(f, 0, 4, 1, 0), 421);
  EXPECT_EQ(WVLINE(f, -1, 0, 1, 0), 421);
}

TEST_F(WindowTest, RulesUseTheCurrentAttributeAndKeepTheNeighboursAttribute) {
  int h = WDEFINE(0, 0, 9, 4, 0, 0, kDoubleBox, nullptr);
  WSHOW(h);
  // Takes an entry number, not an attribute; entry 5 of this scheme is the 0x14 seen below.
  WSETCURCOLOR(h, 5);
  WHLINE(h, 0, 1, -1, 0);
  EXPECT_EQ(display.cell(2, 3), 0x1400 | 0xC4);
  // The junction replaces the frame's character but leaves its attribute, so the frame keeps one
  // colour.
  EXPECT_EQ(display.cell(2, 0), 0x1F00 | 0xC7);
  EXPECT_EQ(display.cell(2, 9), 0x1F00 | 0xB6);
}

TEST_F(WindowTest, ChangeColourKeepsCharactersWithinStrictLimits) {
  int h = framed(0, 0, 9, 4);
  WPUTS(h, "abcdefgh");
  WSHOW(h);
  // Both corners are included: client columns 1 to 3 are b to d, in display columns 2 to 4.
  EXPECT_EQ(WCHANGECOLOR(h, 1, 0, 3, 0, 0x70), 0);
  EXPECT_EQ(display.cell(1, 2), 0x7000 | 'b');
  EXPECT_EQ(display.cell(1, 4), 0x7000 | 'd');
  EXPECT_EQ(display.attr(1, 5), 0x07);
  // The largest area allowed in this 8 x 3 client.
  EXPECT_EQ(WCHANGECOLOR(h, 0, 0, 7, 2, 0x70), 0);
  EXPECT_EQ(WCHANGECOLOR(h, 0, 0, 8, 2, 0x70), 421);  // x2 must stay below client right
  EXPECT_EQ(WCHANGECOLOR(h, 0, 0, 7, 3, 0x70), 421);
  EXPECT_EQ(WCHANGECOLOR(h, -1, 0, 1, 1, 0x70), 421);
}

TEST_F(WindowTest, SchemesAreCopiedIntoWindowsAtDefinition) {
  const unsigned char* slot3 = WGETSCHEME(3);
  ASSERT_NE(slot3, nullptr);
  EXPECT_EQ(slot3[0], 0x1F);
  EXPECT_EQ(slot3[16], 0x07);
  int h = WDEFINE(0, 0, 9, 2, 3, 0, kDoubleBox, nullptr);
  WSHOW(h);
  // One attribute for each of the entries 0 to 16.
  unsigned char replacement[17];
  std::memset(replacement, 0x4A, sizeof replacement);
  EXPECT_EQ(WSETSCHEME(3, replacement), 0);
  EXPECT_EQ(WGETSCHEME(3)[0], 0x4A);
  // The slot has changed, but the window defined before that still uses its own copy.
  EXPECT_EQ(WGETCURCOLOR(h), 0x1F);
  EXPECT_EQ(WGETSCHCOLOR(h, 2), 0x1F);
  EXPECT_EQ(display.attr(0, 0), 0x1F);
  EXPECT_EQ(WGETCURCOLOR(WDEFINE(0, 0, 1, 1, 3, 0, nullptr, nullptr)), 0x4A);
  // A window's own copy changes alone.
  EXPECT_EQ(WSETSCHCOLOR(h, 7, 0x5D), 0);
  EXPECT_EQ(WGETSCHCOLOR(h, 7), 0x5D);
  EXPECT_EQ(WGETSCHEME(3)[7], 0x4A);
  // Changing entry 7 has no effect on the current attribute, which comes from entry 0 until
  // WSETCURCOLOR picks another.
  EXPECT_EQ(WGETCURCOLOR(h), 0x1F);
  EXPECT_EQ(WSETCURCOLOR(h, 7), 0);
  EXPECT_EQ(WGETCURCOLOR(h), 0x5D);
}

TEST_F(WindowTest, SchemeEntriesAndSlotsOutOfRange) {
  int h = plain(0, 0, 3, 3);
  EXPECT_EQ(WSETCURCOLOR(h, 17), 436);
  EXPECT_EQ(WSETCURCOLOR(h, -1), 436);
  // Attributes fit in a byte, so 436 cannot be mistaken for one.
  EXPECT_EQ(WGETSCHCOLOR(h, 17), 436);
  EXPECT_EQ(WSETSCHCOLOR(h, 17, 1), 436);
  // Slots run from 0 to 23. This call returns a pointer, so it reports a bad slot with null.
  EXPECT_EQ(WGETSCHEME(24), nullptr);
  EXPECT_EQ(WGETSCHEME(-1), nullptr);
  unsigned char s[17] = {};
  // A bad slot counts as a bad argument, hence 421 and not the 436 of a bad entry.
  EXPECT_EQ(WSETSCHEME(24, s), 421);
  EXPECT_EQ(WSETSCHEME(0, nullptr), 421);
}

TEST_F(WindowTest, DefaultSchemeSlots) {
  // Samples the built-in slots up to the last one, 23; the number in a field's name is the entry
  // it is compared with.
  struct Case {
    int slot;
    unsigned char e0, e2, e3, e8, e9;
  } cases[] = {{0, 0x1E, 0x1F, 0x1F, 0x07, 0x07},
               {4, 0x70, 0x70, 0x70, 0x08, 0x07},
               {7, 0x07, 0x0F, 0x0F, 0x07, 0x07},
               {9, 0x1E, 0x1F, 0x1F, 0x07, 0x07},
               {23, 0x07, 0x07, 0x07, 0x07, 0x07}};
  for (const Case& c : cases) {
    const unsigned char* s = WGETSCHEME(c.slot);
    EXPECT_EQ(s[0], c.e0) << c.slot;
    EXPECT_EQ(s[2], c.e2) << c.slot;
    EXPECT_EQ(s[3], c.e3) << c.slot;
    EXPECT_EQ(s[8], c.e8) << c.slot;
    EXPECT_EQ(s[9], c.e9) << c.slot;
  }
}

}  // namespace
}  // namespace window_test
