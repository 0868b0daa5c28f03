// Window output: pending positions, control characters, scrolling, runs, centring, frame text.
#include <cstdio>

#include "window_fixture.h"

namespace window_test {
namespace {

// Writes text into windows and checks three things: where the position ends up, which cells the
// display holds, and how many shows it took. Position and display are separate, since a hidden
// window still takes text and moves its position. Reaching the right edge or feeding a line on the
// last row leaves the position pending, and wrapping or scrolling waits for the next character;
// many of the expected values rest on that. The later tests cover centring, clearing, inserting
// and deleting lines, and writing on the frame itself.
struct Pos {
  int x, y;
};
Pos position(int h) {
  // Starts at -1 so that a refused WGETXY cannot pass for position 0, 0.
  Pos p{-1, -1};
  WGETXY(h, &p.x, &p.y);
  return p;
}

TEST_F(WindowTest, TextReachingTheRightEdgeWaitsThereUntilTheNextCharacter) {
  int h = framed(0, 0, 11, 4);  // client 10 x 3
  WSHOW(h);
  WPUTS(h, "0123456789");
  EXPECT_EQ(position(h).x, 10);
  EXPECT_EQ(position(h).y, 0);
  WPUTS(h, "A");
  EXPECT_EQ(position(h).x, 1);
  EXPECT_EQ(position(h).y, 1);
  EXPECT_EQ(display.text(2, 1, 1), "A");
  // A carriage return at the pending position goes back on the same row.
  WPUTS(h, "bcdefghij\rZ");
  // 'A' and nine letters fill the ten columns, the return goes to column 0 of that row, and 'Z'
  // replaces the 'A'.
  EXPECT_EQ(display.text(2, 1, 10), "Zbcdefghij");
  EXPECT_EQ(position(h).y, 1);
}

TEST_F(WindowTest, LineFeedOnTheLastRowScrollsOnlyWithTheNextCharacter) {
  // The rows expected after "four". Without flags the top row scrolls out and "two" moves up; with
  // 0x01 nothing scrolls and "four" overwrites "two" on the last row.
  struct Case {
    int flags;
    const char* row0;
    const char* row1;
  } cases[] = {{0, "two  ", "four "}, {0x01, "one  ", "four "}};
  for (const Case& c : cases) {
    int h = plain(0, 0, 4, 1, c.flags);
    WSHOW(h);
    WPUTS(h, "one\ntwo\n");
    EXPECT_EQ(display.text(0, 0, 5), "one  ");
    EXPECT_EQ(display.text(1, 0, 5), "two  ");
    EXPECT_EQ(position(h).y, 2);  // pending below the last row
    WPUTS(h, "four");
    EXPECT_EQ(display.text(0, 0, 5), c.row0) << c.flags;
    EXPECT_EQ(display.text(1, 0, 5), c.row1) << c.flags;
    EXPECT_EQ(position(h).y, 1);
    WRELEASE(h);
  }
}

TEST_F(WindowTest, ControlCharactersMoveThePosition) {
  // Tab stops lie at multiples of 8, so 3 goes to 8 and 8 to 16, and skipped cells are not
  // written. Backspace stops at column 0 and erases nothing. A line feed also returns to column 0,
  // which is why "ab\nc" ends at 1, 1. Code 0x0B has no control meaning here and takes a cell.
  struct Case {
    int start_x;
    const char* text;
    int x, y;
    // The first ten columns of row 0 only, so the 'c' after the line feed does not appear in it.
    const char* shown;
  } cases[] = {
      {0, "abc\b", 2, 0, "abc       "},
      {3, "\t", 8, 0, "          "},
      {8, "\t", 16, 0, "          "},
      {0, "ab\tc", 9, 0, "ab      c "},
      {0, "\b\bx", 1, 0, "x         "},
      {5, "ab\rc", 1, 0, "c    ab   "},
      {5, "ab\nc", 1, 1, "     ab   "},
      {0,
       "a\x0b"
       "b",
       3, 0,
       "a\x0b"
       "b       "},
  };
  for (const Case& c : cases) {
    int h = plain(0, 0, 19, 2);
    WSHOW(h);
    WSETXY(h, c.start_x, 0);
    WPUTS(h, c.text);
    EXPECT_EQ(position(h).x, c.x) << c.text;
    EXPECT_EQ(position(h).y, c.y) << c.text;
    EXPECT_EQ(display.text(0, 0, 10), c.shown) << c.text;
    WRELEASE(h);
  }
}

TEST_F(WindowTest, FormFeedClearsAndRawOutputWritesControlBytesAsGlyphs) {
  int h = plain(0, 0, 9, 1);
  WSHOW(h);
  WPUTS(h, "old\nrow");
  WPUTS(h, "\fnew");
  EXPECT_EQ(display.text(0, 0, 4), "new ");
  EXPECT_EQ(display.text(1, 0, 3), "   ");
  // After "new" the position is 3, so the three raw bytes take columns 3 to 5 and the 7 below
  // lands in column 6 without a beep.
  WPUTSTR(h, "\r\n\t");
  EXPECT_EQ(display.text(0, 3, 3), "\r\n\t");
  WPUTCH(h, 7);
  EXPECT_EQ(display.ch(0, 6), 7);
  EXPECT_EQ(display.beeps(), 0);
}

TEST_F(WindowTest, BellSoundsOnlyInAShownWindow) {
  int h = plain(0, 0, 9, 1);
  WPUTS(h, "\a");
  // WPUT treats 7 as a bell just as WPUTS does, unlike WPUTCH; in a hidden window it makes no
  // sound.
  WPUT(h, 7);
  EXPECT_EQ(display.beeps(), 0);
  WSHOW(h);
  WPUTS(h, "\a");
  WPUT(h, 7);
  EXPECT_EQ(display.beeps(), 2);
  // A bell uses no cell, so the position has not moved.
  EXPECT_EQ(position(h).x, 0);
}

TEST_F(WindowTest, TextInAnotherWindowsShadowIsDarkenedForStringsAndCharacters) {
  int below = plain(0, 0, 39, 5);
  // Covers columns 0 to 9 of rows 0 and 1. Its shadow falls on columns 10 and 11 of row 1 and
  // columns 2 to 11 of row 2, so columns 1 and 12 of row 2 keep attribute 0x07.
  int above = plain(0, 0, 9, 1, 0x80);
  WSHOW(below);
  WSHOW(above);
  WPRINTS(below, 0, 2, "0123456789abcd");
  EXPECT_EQ(display.attr(2, 1), 0x07);
  EXPECT_EQ(display.cell(2, 2), 0x0800 | '2');
  EXPECT_EQ(display.cell(2, 11), 0x0800 | 'b');
  EXPECT_EQ(display.attr(2, 12), 0x07);
  WSETXY(below, 10, 1);
  WPUT(below, 'Q');
  EXPECT_EQ(display.cell(1, 10), 0x0800 | 'Q');
}

TEST_F(WindowTest, AStringReachesTheDisplayOnceForEachRunOfOwnedCells) {
  int h = plain(0, 0, 39, 4);
  WSHOW(h);
  display.clear_record();
  WPUTS(h, "hello, world");
  ASSERT_EQ(display.show_calls(), 1u);
  EXPECT_EQ(display.shows()[0].first_cell, 0u);
  EXPECT_EQ(display.shows()[0].cell_count, 12u);

  // A window over columns 5 to 7 splits the row into two runs.
  int cover = plain(5, 1, 7, 1);
  WSHOW(cover);
  display.clear_record();
  WPRINTS(h, 0, 1, "abcdefghijkl");
  ASSERT_EQ(display.show_calls(), 2u);
  EXPECT_EQ(display.shows()[0].cell_count, 5u);
  // Row 1 starts at cell 80, and the second run begins at column 8, just right of the cover.
  EXPECT_EQ(display.shows()[1].first_cell, 80u + 8);
  EXPECT_EQ(display.shows()[1].cell_count, 4u);
  // 5 + 4: the three covered cells are not sent at all.
  EXPECT_EQ(display.cells_shown(), 9u);

  // Characters one by one show one cell each; a hidden window shows nothing.
  display.clear_record();
  WPUT(h, 'x');
  WPUTCH(h, 'y');
  EXPECT_EQ(display.show_calls(), 2u);
  WHIDE(h);
  display.clear_record();
  WPUTS(h, "unseen");
  EXPECT_EQ(display.show_calls(), 0u);
}

TEST_F(WindowTest, AFrozenSequenceReachesTheDisplayAsOneShow) {
  int h = plain(0, 0, 39, 4);
  WSHOW(h);
  display.clear_record();
  WFREEZE();
  for (int i = 0; i < 10; ++i) WPRINTF(h, "line %d\n", i);
  WPUT(h, 'x');
  EXPECT_EQ(display.show_calls(), 0u);
  WUNFREEZE();
  EXPECT_EQ(display.show_calls(), 1u);
  EXPECT_EQ(display.text(3, 0, 6), "line 9");
  EXPECT_EQ(display.text(4, 0, 1), "x");
}

TEST_F(WindowTest, PrintfFormatsAndCutsAt511Characters) {
  int h = plain(0, 0, 79, 9);
  WSHOW(h);
  EXPECT_EQ(WPRINTF(h, "%s=%04d", "n", 42), 0);
  EXPECT_EQ(display.text(0, 0, 6), "n=0042");
  // Clearing also brings the position back to 0, 0, so the count of 511 starts from the top left.
  WCLEAR(h);
  std::string long_text(600, 'y');
  WPRINTF(h, "%s", long_text.c_str());
  EXPECT_EQ(position(h).y, 6);
  EXPECT_EQ(position(h).x, 31);  // 511 = 6 * 80 + 31
}

TEST_F(WindowTest, CentredTextClearsTheRowAndStartsHalfTheSpareWidthIn) {
  int h = framed(0, 0, 39, 5);  // client 38 wide, w = 37
  WSHOW(h);
  // Filling the row first makes the clearing visible: leftover '#' characters would show in the
  // comparison.
  WPRINTS(h, 0, 1, std::string(38, '#').c_str());
  EXPECT_EQ(WCPUTS(h, 1, "seven!!"), 0);
  // (37 - 7) / 2 = 15 blanks on the left; the 38-column row then has 38 - 15 - 7 = 16 on the
  // right.
  EXPECT_EQ(display.text(2, 1, 38), std::string(15, ' ') + "seven!!" + std::string(16, ' '));
  // A string of w characters or more starts at column 0 and clears nothing.
  WPRINTS(h, 0, 2, std::string(38, '#').c_str());
  WCPUTS(h, 2, std::string(37, 'w').c_str());
  EXPECT_EQ(display.text(3, 1, 38), std::string(37, 'w') + "#");
  EXPECT_EQ(WCPUTS(h, -1, "x"), 421);
  // The client has rows 0 to 3, so row 4 is the pending row and 5 is the first one refused.
  EXPECT_EQ(WCPUTS(h, 5, "x"), 421);
  EXPECT_EQ(WCPUTS(h, 4, "x"), 0);  // the pending row is accepted, as by WSETXY
}

TEST_F(WindowTest, ClearLineOnTheLastRowAfterALineFeedClearsItWithoutScrolling) {
  int h = plain(0, 0, 9, 2);
  WSHOW(h);
  WPUTS(h, "one\ntwo\nthree\n");
  EXPECT_EQ(position(h).y, 3);
  // The pending position on row 3 is brought back to the last row, 2, before clearing; scrolling
  // instead would lose "one".
  EXPECT_EQ(WCLEARLINE(h), 0);
  EXPECT_EQ(display.text(0, 0, 5), "one  ");
  EXPECT_EQ(display.text(1, 0, 5), "two  ");
  EXPECT_EQ(display.text(2, 0, 5), "     ");
  EXPECT_EQ(position(h).x, 0);
  EXPECT_EQ(position(h).y, 2);
  // In the middle of a row: blanked from column 0, position back at column 0.
  WPRINTS(h, 0, 1, "abcdefghij");
  WSETXY(h, 4, 1);
  WCLEARLINE(h);
  EXPECT_EQ(display.text(1, 0, 10), std::string(10, ' '));
  EXPECT_EQ(position(h).x, 0);
  EXPECT_EQ(position(h).y, 1);
}

TEST_F(WindowTest, InsertAndDeleteLineMoveTheRowsBelow) {
  int h = plain(0, 0, 4, 3);
  WSHOW(h);
  // Exactly 5 x 4 characters, so the rows fill by wrapping alone, and the last 'd' does not scroll
  // because the position waits at the edge.
  WPUTS(h, "aaaaabbbbbcccccddddd");
  WSETXY(h, 3, 1);
  // The b and c rows move down, the d row is pushed out at the bottom, and the position goes to
  // column 0 of the new blank row.
  WINSLINE(h);
  EXPECT_EQ(display.text(0, 0, 5), "aaaaa");
  EXPECT_EQ(display.text(1, 0, 5), "     ");
  EXPECT_EQ(display.text(2, 0, 5), "bbbbb");
  EXPECT_EQ(display.text(3, 0, 5), "ccccc");
  EXPECT_EQ(position(h).x, 0);
  EXPECT_EQ(position(h).y, 1);
  WSETXY(h, 2, 0);
  // Deleting row 0 moves the others up, including the blank row inserted before, and leaves a
  // blank row at the bottom.
  WDELLINE(h);
  EXPECT_EQ(display.text(0, 0, 5), "     ");
  EXPECT_EQ(display.text(1, 0, 5), "bbbbb");
  EXPECT_EQ(display.text(2, 0, 5), "ccccc");
  EXPECT_EQ(display.text(3, 0, 5), "     ");
  EXPECT_EQ(position(h).x, 0);
  EXPECT_EQ(position(h).y, 0);
}

TEST_F(WindowTest, SetPositionAcceptsThePendingPositionsOnlyOfAFramedWindow) {
  int f = framed(0, 0, 11, 4);  // client 10 x 3
  int p = plain(20, 0, 29, 2);  // 10 x 3
  struct Case {
    int handle, x, y, result;
  } cases[] = {
      {f, 9, 2, 0}, {f, 10, 3, 0},   {f, 11, 0, 421}, {f, 0, 4, 421},  {f, -1, 0, 421},
      {p, 9, 2, 0}, {p, 10, 0, 421}, {p, 0, 3, 421},  {p, 0, -1, 421},
  };
  for (const Case& c : cases) {
    // A known starting point, so that a refused call can be seen to have left the position alone.
    WSETXY(c.handle, 1, 1);
    EXPECT_EQ(WSETXY(c.handle, c.x, c.y), c.result) << c.handle << ":" << c.x << "," << c.y;
    Pos now = position(c.handle);
    if (c.result == 0) {
      EXPECT_EQ(now.x, c.x);
      EXPECT_EQ(now.y, c.y);
    } else {
      EXPECT_EQ(now.x, 1);  // unchanged
      EXPECT_EQ(now.y, 1);
    }
  }
  // WPRINTS ignores the refusal and writes at the old position.
  WSHOW(p);
  WSETXY(p, 2, 0);
  EXPECT_EQ(WPRINTS(p, 50, 50, "k"), 0);
  // Old position 2, 0 in a window that starts at column 20.
  EXPECT_EQ(display.text(0, 22, 1), "k");
}

TEST_F(WindowTest, FrameCharactersGoOnTheRequestedSideInTheirOwnAttribute) {
  int h = framed(10, 5, 29, 9);
  WSHOW(h);
  // Sides are 0 top, 1 right, 2 bottom and 3 left, and the position counts from the window's left
  // or top corner: side 1, position 2 is row 5 + 2 = 7 in column 29.
  struct Case {
    int side, position, row, col;
  } cases[] = {{0, 3, 5, 13}, {1, 2, 7, 29}, {2, 19, 9, 29}, {3, 4, 9, 10}};
  for (const Case& c : cases) {
    EXPECT_EQ(WPUTB(h, c.side, c.position, 0x4E, '*'), 0);
    EXPECT_EQ(display.cell(c.row, c.col), 0x4E00 | '*') << c.side;
  }
  display.clear_record();
  // Positions on the top side run from 0 to 19. One outside that range is ignored with result 0,
  // whereas a bad side or a window without a frame gives 421.
  EXPECT_EQ(WPUTB(h, 0, 20, 0x4E, '*'), 0);  // position = width: nothing
  EXPECT_EQ(WPUTB(h, 1, -1, 0x4E, '*'), 0);
  EXPECT_EQ(display.show_calls(), 0u);
  EXPECT_EQ(WPUTB(h, 4, 0, 0x4E, '*'), 421);
  EXPECT_EQ(WPUTB(plain(0, 0, 5, 5), 0, 0, 0x4E, '*'), 421);
  EXPECT_EQ(WPUTBS(h, 2, 16, 0x70, " Press "), 0);  // runs off the end, cut there
  // Position 16 is column 26, so four characters fit up to column 29; the last blank read here is
  // the screen beside the window.
  EXPECT_EQ(display.text(9, 26, 5), " Pre ");
  EXPECT_EQ(WPUTBS(99, 2, 0, 0x70, "x"), 0);
}

}  // namespace
}  // namespace window_test
