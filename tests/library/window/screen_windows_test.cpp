// Windows on the screen: handles, corners, sizes, stacking, covering, shadows, moves, freezing.
#include "window_fixture.h"

namespace window_test {
namespace {

// Defines, shows, moves, hides and releases windows and reads the result back from the in-memory
// display. A window keeps its own cells whether or not they are visible, so the picture can be
// rebuilt from the windows below and the background when a cover goes away. Many tests clear the
// display's record just before the step of interest, so that the counted shows and touched areas
// belong to that step alone. Handle 0 stands for the current window, and offsets for child windows
// count from the parent's client area.
TEST_F(WindowTest, HandlesCountFromOneAndReleasedHandleIsReused) {
  EXPECT_EQ(plain(0, 0, 9, 4), 1);
  EXPECT_EQ(plain(0, 0, 9, 4), 2);
  ASSERT_EQ(WRELEASE(1), 0);
  EXPECT_EQ(WGETSTATUS(1), 436);
  EXPECT_EQ(WRELEASE(1), 436);  // a second release frees nothing
  int again = WDEFINE(5, 5, 24, 7, 3, 0, nullptr, nullptr);
  EXPECT_EQ(again, 1);
  int w = 0, h = 0;
  // Corners are inclusive, 24 - 5 + 1 = 20 by 3, so the reused record carries the new size and not
  // the 10 by 5 of the released window.
  WGETSIZE(1, &w, &h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(WGETCURCOLOR(1), 0x1F);  // entry 0 of slot 3
  // Handle 2 is still in use, so once 1 is taken again the next new handle is 3.
  EXPECT_EQ(plain(0, 0, 1, 1), 3);
}

TEST_F(WindowTest, CornersAreOrderedWhicheverWayGiven) {
  // The same rectangle from each pair of opposite corners: columns 3 to 10 and rows 2 to 5, hence
  // 8 by 4.
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{10, 5, 3, 2}, {3, 2, 10, 5}, {3, 5, 10, 2}, {10, 2, 3, 5}};
  for (const Case& c : cases) {
    int h = plain(c.x1, c.y1, c.x2, c.y2);
    int left = -1, top = -1, w = 0, hh = 0;
    WGETLOCATION(h, &left, &top);
    WGETSIZE(h, &w, &hh);
    EXPECT_EQ(left, 3) << c.x1 << "," << c.y1;
    EXPECT_EQ(top, 2);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(hh, 4);
  }
}

TEST_F(WindowTest, ClientSizeLosesTwoForAFrame) {
  int w = 0, h = 0;
  WGETSIZE(framed(0, 0, 49, 6), &w, &h);
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 5);
  WGETSIZE(plain(0, 0, 49, 6), &w, &h);
  EXPECT_EQ(w, 50);
  EXPECT_EQ(h, 7);
  // Null pointers are accepted for sizes the caller does not want.
  EXPECT_EQ(WGETSIZE(1, nullptr, nullptr), 0);
}

TEST_F(WindowTest, DefineRefusesBadSlotAndOversizedWindow) {
  EXPECT_EQ(WDEFINE(0, 0, 9, 9, 24, 0, nullptr, nullptr), 0);
  EXPECT_EQ(WDEFINE(0, 0, 9, 9, -1, 0, nullptr, nullptr), 0);
  EXPECT_EQ(plain(0, 0, 199, 199), 0);  // 40000 cells
  // The refused definitions used up no handle.
  EXPECT_EQ(plain(0, 0, 9, 9), 1);
}

TEST_F(WindowTest, DefinedWindowIsHiddenAndShowsOnlyWhenShown) {
  int h = plain(2, 2, 11, 4);
  // Written to the window's own cells while hidden; WSHOW brings the text out later.
  WPUTS(h, "hidden");
  EXPECT_EQ(display.show_calls(), 0u);
  EXPECT_EQ(WGETSTATUS(h), 0);
  WSHOW(h);
  EXPECT_EQ(WGETSTATUS(h), 0x0200);
  EXPECT_EQ(display.text(2, 2, 6), "hidden");
  EXPECT_EQ(display.show_calls(), 3u);  // one per row
}

TEST_F(WindowTest, CoveredWritesReachOnlyUncoveredCellsUntilTheCoverIsHidden) {
  int a = plain(0, 0, 19, 4);
  int b = plain(5, 0, 9, 4);
  WSHOW(a);
  WSHOW(b);
  WPUTS(b, "BBBBB");
  // Also stores 'f' to 'j' in the cells under b, though the display does not get them yet; hiding
  // b reveals them.
  WPUTS(a, "abcdefghijklmnopqrst");
  EXPECT_EQ(display.text(0, 0, 20), "abcdeBBBBBklmnopqrst");
  WHIDE(b);
  EXPECT_EQ(display.text(0, 0, 20), "abcdefghijklmnopqrst");
}

TEST_F(WindowTest, HidingTheTopOfThreeRestoresWindowsBelowAndBackground) {
  restart_over(10, std::string(80, '.'));
  int a = plain(0, 10, 9, 10);
  int b = plain(5, 10, 14, 10);
  int c = plain(3, 10, 19, 10);
  WPUTS(a, "aaaaaaaaaa");
  WPUTS(b, "bbbbbbbbbb");
  WPUTS(c, "ccccccccccccccccc");
  WSHOW(a);
  WSHOW(b);
  WSHOW(c);
  EXPECT_EQ(display.text(10, 0, 22), "aaaccccccccccccccccc..");
  display.clear_record();
  WHIDE(c);
  // Columns 0 to 4 come from a, 5 to 14 from b, which lies above a, and 15 to 19 return to the
  // background dots.
  EXPECT_EQ(display.text(10, 0, 22), "aaaaabbbbbbbbbb.......");
  // Only the rectangle of the hidden window may be repainted.
  EXPECT_TRUE(shows_inside(3, 10, 19, 10));
}

TEST_F(WindowTest, ShadowDarkensTwoColumnsRightAndOneRowBelowKeepingCharacters) {
  WRESTORE(0);
  // Put on the display between WRESTORE and WINIT, so that WINIT takes it over as the background
  // the windows lie on.
  for (int row = 6; row <= 9; ++row) display.put_text(row, 0, std::string(80, 'x'), 0x1E);
  ASSERT_EQ(WINIT(0), 0);
  // Covers columns 10 to 19 and rows 5 to 8. The shadow starts one row down and two columns in:
  // columns 20 and 21 of rows 6 to 8, and columns 12 to 21 of row 9.
  int h = plain(10, 5, 19, 8, 0x80);
  WSHOW(h);
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(display.attr(row, 20), 0x08) << row;
    EXPECT_EQ(display.attr(row, 21), 0x08);
    EXPECT_EQ(display.ch(row, 21), 'x');
    EXPECT_EQ(display.attr(row, 22), 0x1E);
  }
  EXPECT_EQ(display.attr(5, 20), 0x07);  // first row has no shadow (row 5 was blank)
  EXPECT_EQ(display.attr(9, 11), 0x1E);
  for (int col = 12; col <= 21; ++col) EXPECT_EQ(display.attr(9, col), 0x08) << col;
  EXPECT_EQ(display.attr(9, 22), 0x1E);
  WHIDE(h);
  // The old attribute 0x1E comes back, so the shadow must not be written into the stored
  // background.
  for (int col = 10; col <= 22; ++col) EXPECT_EQ(display.cell(9, col), 0x1E00 | 'x');
}

TEST_F(WindowTest, ShadowIsCutAtTheScreenEdge) {
  // The shadow would take columns 79 and 80 and row 25; on an 80 by 25 screen only column 79 is
  // left.
  int h = plain(70, 20, 78, 24, 0x80);
  WSHOW(h);
  EXPECT_EQ(display.attr(21, 79), 0x08);
  EXPECT_TRUE(shows_inside(70, 20, 79, 24));
  WHIDE(h);
  EXPECT_EQ(display.attr(21, 79), 0x07);
}

TEST_F(WindowTest, ShadowIsCutAtTheParentsClientArea) {
  int parent = framed(10, 5, 29, 14);
  WSHOW(parent);
  // Child's right edge at the parent's last client column: its shadow falls on the frame.
  int child = WDEFINE(10, 2, 17, 4, 10, 0xC0, nullptr, nullptr, parent);
  WSHOW(child);
  // The child covers screen columns 21 to 28, rows 8 to 10, against the client edge.
  EXPECT_EQ(display.cell(9, 29), 0x07BA);  // the frame's right side stays as it was
  EXPECT_EQ(display.cell(9, 30), 0x0720);
  EXPECT_EQ(display.attr(11, 23), 0x08);  // the row below is inside the client area, up to its edge
  // Without the cut the lower shadow would run from column 23 to 30; it ends at 28, the parent's
  // last client column.
  EXPECT_EQ(display.attr(11, 28), 0x08);
  EXPECT_EQ(display.cell(11, 29), 0x07BA);
}

TEST_F(WindowTest, ShadowOnTheLastRowSurvivesAnotherWindowsHide) {
  int shadowed = plain(10, 20, 29, 23, 0x80);
  int other = plain(5, 24, 40, 24);
  WSHOW(shadowed);
  WSHOW(other);
  // This window lay over the shadow on row 24, so repainting the row has to darken columns 12 to
  // 31 again.
  WHIDE(other);
  for (int col = 12; col <= 31; ++col) EXPECT_EQ(display.attr(24, col), 0x08) << col;
  EXPECT_EQ(display.attr(24, 11), 0x07);
  // The shadow bit also darkens text the covered window writes there later.
  int below = plain(0, 24, 79, 24);
  WSHOW(below);
  // Showing it again raises it above the new window, so that its shadow falls on row 24 of that
  // window.
  WSHOW(shadowed);
  WPUTS(below, std::string(20, 'z').c_str());
  EXPECT_EQ(display.cell(24, 11), 0x0700 | 'z');
  EXPECT_EQ(display.cell(24, 12), 0x0800 | 'z');
}

TEST_F(WindowTest, DeactivateMakesTheWindowBelowCurrentWithoutRedrawingIt) {
  int a = plain(0, 0, 39, 9);
  int b = plain(50, 0, 69, 9);
  WACTIVE(a);
  WSETXY(a, 4, 3);
  WACTIVE(b);
  EXPECT_EQ(display.cursor_col(), 50);
  display.clear_record();
  EXPECT_EQ(WDEACTIVE(b), 0);
  EXPECT_TRUE(shows_inside(50, 0, 69, 9));  // only b's own rectangle was repainted
  // Handle 0 now resolves to a, the window below.
  EXPECT_EQ(WGETSTATUS(0), WGETSTATUS(a));
  EXPECT_EQ(WGETSTATUS(a), 0x0300);
  // The cursor returns to the position a had kept, 4, 3, offset by its corner at 0, 0.
  EXPECT_EQ(display.cursor_row(), 3);
  EXPECT_EQ(display.cursor_col(), 4);
  EXPECT_TRUE(display.cursor_visible());
  EXPECT_EQ(WDEACTIVE(a), 0);
  // With no active window left, handle 0 names nothing and the cursor is hidden.
  EXPECT_EQ(WGETSTATUS(0), 436);
  EXPECT_FALSE(display.cursor_visible());
}

TEST_F(WindowTest, MoveReachesTheDisplayInOneUpdateAndEndsOnTop) {
  int a = plain(10, 10, 19, 10);
  int b = plain(11, 10, 30, 10);
  WPUTS(a, "aaaaaaaaaa");
  WSHOW(a);
  WSHOW(b);
  display.clear_record();
  // The offsets are relative: a goes from column 10 to 11 and above b, although b was shown later.
  EXPECT_EQ(WMOVE(a, 1, 0), 0);
  EXPECT_EQ(display.show_calls(), 1u);
  // Column 10 is vacated, 11 to 20 hold a, and column 21 is a blank of b.
  EXPECT_EQ(display.text(10, 10, 12), " aaaaaaaaaa ");
  int left = 0;
  WGETLOCATION(a, &left, nullptr);
  EXPECT_EQ(left, 11);
  // Freezing does not nest: a move inside a frozen sequence releases the screen.
  WFREEZE();
  WMOVE(a, -1, 0);
  EXPECT_EQ(WUNFREEZE(), 421);
  EXPECT_EQ(display.text(10, 10, 10), "aaaaaaaaaa");
  // Moving a hidden window shows nothing and may leave the screen.
  WHIDE(a);
  display.clear_record();
  EXPECT_EQ(WMOVE(a, -100, 50), 0);
  EXPECT_EQ(display.show_calls(), 0u);
  // The window now lies wholly off the screen, and showing it still succeeds.
  EXPECT_EQ(WSHOW(a), 0);
}

TEST_F(WindowTest, FreezeHoldsEverythingBackUntilOneShowAtUnfreeze) {
  int h = plain(0, 0, 39, 4);
  WSHOW(h);
  display.clear_record();
  EXPECT_EQ(WFREEZE(), 0);
  // A second freeze is refused and not counted, so a single WUNFREEZE releases the screen.
  EXPECT_EQ(WFREEZE(), 421);
  WPUTS(h, "one\ntwo");
  WPUTCH(h, '!');
  int other = plain(50, 5, 59, 6);
  WACTIVE(other);
  WHIDE(h);
  WSHOW(h);
  EXPECT_EQ(display.show_calls(), 0u);
  EXPECT_EQ(display.cursor_moves(), 0);
  EXPECT_EQ(WUNFREEZE(), 0);
  ASSERT_EQ(display.show_calls(), 1u);
  // Unfreezing sends the whole screen, 2000 cells, however little has changed.
  EXPECT_EQ(display.shows()[0].cell_count, 80u * 25u);
  EXPECT_EQ(display.text(0, 0, 3), "one");
  EXPECT_EQ(display.text(1, 0, 4), "two!");
  EXPECT_EQ(WUNFREEZE(), 421);
}

TEST_F(WindowTest, ChildSitsInTheParentsClientAreaAndIsCutAtItsEdges) {
  int parent = framed(10, 5, 29, 14);
  // 31 columns wide, but the parent's client area has only 18, columns 11 to 28; the rest is cut
  // and the frame stays intact.
  int child = WDEFINE(0, 0, 30, 1, 10, 0x40, nullptr, nullptr, parent);
  int left = 0, top = 0;
  WGETLOCATION(child, &left, &top);
  EXPECT_EQ(left, 11);
  EXPECT_EQ(top, 6);
  WSHOW(parent);
  WPUTS(child, std::string(31, 'c').c_str());
  WSHOW(child);
  EXPECT_EQ(display.text(6, 10, 20), "\xBA" + std::string(18, 'c') + "\xBA");
  // Parent 0 is the current window; with no current window the child goes on the screen.
  int orphan = WDEFINE(1, 1, 2, 2, 10, 0x40, nullptr, nullptr, 0);
  WGETLOCATION(orphan, &left, &top);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(top, 1);
  // An unknown parent does not make the definition fail: the child is placed on the screen, as
  // with no current window.
  int lost = WDEFINE(1, 1, 2, 2, 10, 0x40, nullptr, nullptr, 77);
  WGETLOCATION(lost, &left, &top);
  EXPECT_EQ(left, 1);
}

TEST_F(WindowTest, HandleZeroNamesTheCurrentWindow) {
  EXPECT_EQ(WSHOW(0), 436);
  int h = plain(0, 0, 9, 0);
  // Defining a window does not make it current; handle 0 is refused until WACTIVE.
  EXPECT_EQ(WPUTS(0, "x"), 436);
  WACTIVE(h);
  EXPECT_EQ(WPUTS(0, "zero"), 0);
  // WSHOW was not called: WACTIVE also shows the window.
  EXPECT_EQ(display.text(0, 0, 4), "zero");
  int x = -1;
  WGETXY(h, &x, nullptr);
  EXPECT_EQ(x, 4);
}

TEST_F(WindowTest, ShowingAgainRaisesToTheTop) {
  int a = plain(0, 0, 9, 0);
  int b = plain(0, 0, 9, 0);
  WPUTS(a, "aaaaaaaaaa");
  WPUTS(b, "bbbbbbbbbb");
  WSHOW(a);
  WSHOW(b);
  // The window is already shown, so this call only changes the stacking; hiding it then uncovers b
  // again.
  WSHOW(a);
  EXPECT_EQ(display.text(0, 0, 10), "aaaaaaaaaa");
  WHIDE(a);
  EXPECT_EQ(display.text(0, 0, 10), "bbbbbbbbbb");
}

TEST_F(WindowTest, ReleaseTakesAShownActiveWindowOffTheScreen) {
  int a = plain(0, 0, 9, 0);
  WPUTS(a, "aaaaaaaaaa");
  WACTIVE(a);
  // Released while shown and active, without WHIDE or WDEACTIVE first: its cells go blank and no
  // current window remains.
  EXPECT_EQ(WRELEASE(a), 0);
  EXPECT_EQ(display.text(0, 0, 10), std::string(10, ' '));
  EXPECT_EQ(WGETSTATUS(0), 436);
}

}  // namespace
}  // namespace window_test
