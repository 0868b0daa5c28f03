// The hardware cursor: placement in the current window, hidden, frozen and disabled states.
#include "window_fixture.h"

namespace window_test {
namespace {

// Drives the window calls and reads the outcome from the fixture's display, which records the
// cursor's place, shape, visibility and number of moves. Window calls take client positions with x
// first, while the display reports screen row and column, so a framed window adds its corner plus
// 1 for the frame. Whether the cursor shows depends on the active window, that window's own hidden
// flag, a frozen screen and a global switch.
TEST_F(WindowTest, CursorFollowsTheOutputPositionOfTheActiveWindow) {
  int f = framed(10, 5, 29, 9);
  WACTIVE(f);
  EXPECT_TRUE(display.cursor_visible());
  EXPECT_EQ(display.cursor_row(), 6);
  EXPECT_EQ(display.cursor_col(), 11);
  // The line feed returns to client column 0, so the position is row 6 + 1 and column 11 + 2.
  WPUTS(f, "abc\nde");
  EXPECT_EQ(display.cursor_row(), 7);
  EXPECT_EQ(display.cursor_col(), 13);
  WSETXY(f, 5, 2);
  EXPECT_EQ(display.cursor_row(), 8);
  EXPECT_EQ(display.cursor_col(), 16);
  EXPECT_EQ(display.cursor_shape().start, 6);  // the display's shape found at start
  EXPECT_EQ(display.cursor_shape().end, 7);
  EXPECT_EQ(WSETCURSOR(f, 0, 7), 0);
  EXPECT_EQ(display.cursor_shape().start, 0);
  int start = -1, end = -1;
  EXPECT_EQ(WGETCURSOR(f, &start, &end), 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 7);
  EXPECT_EQ(WGETCURSOR(f, nullptr, &end), 421);
}

TEST_F(WindowTest, ShowCursorOnAnInactiveWindowWaitsForActivation) {
  // The 0x02 bit is the hidden cursor flag, which WSHOWCURSOR clears below.
  int h = plain(20, 3, 39, 8, 0x02);
  EXPECT_EQ(WGETSTATUS(h) & 0x02, 0x02);
  display.clear_record();
  // The window is not active, so only its flag changes; WACTIVE then brings the cursor to the
  // display.
  EXPECT_EQ(WSHOWCURSOR(h), 0);
  EXPECT_EQ(WGETSTATUS(h) & 0x02, 0);
  EXPECT_EQ(display.cursor_moves(), 0);
  EXPECT_FALSE(display.cursor_visible());
  WACTIVE(h);
  EXPECT_TRUE(display.cursor_visible());
  EXPECT_EQ(display.cursor_row(), 3);
  EXPECT_EQ(display.cursor_col(), 20);
}

TEST_F(WindowTest, HiddenCursorStaysHiddenThroughOutputAndActivation) {
  int h = plain(0, 0, 9, 3, 0x02);
  WACTIVE(h);
  EXPECT_FALSE(display.cursor_visible());
  WPUTS(h, "text");
  EXPECT_FALSE(display.cursor_visible());
  int v = plain(20, 0, 29, 3);
  WACTIVE(v);
  EXPECT_TRUE(display.cursor_visible());
  EXPECT_EQ(WHIDECURSOR(v), 0);
  EXPECT_FALSE(display.cursor_visible());
  EXPECT_EQ(WSETCURSOR(v, 2, 3), 0);  // a new shape does not show a hidden cursor
  EXPECT_FALSE(display.cursor_visible());
}

TEST_F(WindowTest, FrozenScreenLeavesTheCursorAloneEvenAtUnfreeze) {
  int h = plain(0, 0, 19, 3);
  WACTIVE(h);
  display.clear_record();
  WFREEZE();
  EXPECT_EQ(WSHOWCURSOR(h), 0);
  WPUTS(h, "moved");
  WSETXY(h, 3, 2);
  WHIDECURSOR(h);
  EXPECT_EQ(display.cursor_moves(), 0);
  EXPECT_TRUE(display.cursor_visible());
  WUNFREEZE();
  // Nothing done during the freeze is replayed: neither the new position nor the hiding reaches
  // the display.
  EXPECT_EQ(display.cursor_moves(), 0);
  EXPECT_EQ(display.cursor_col(), 0);
}

TEST_F(WindowTest, DisabledCursorIsNeverShown) {
  int h = plain(0, 0, 19, 3);
  EXPECT_EQ(WDISABLECURSOR(), 0);
  WACTIVE(h);
  WPUTS(h, "abc");
  WSHOWCURSOR(h);
  EXPECT_FALSE(display.cursor_visible());
  // Enabling shows the cursor at once, in column 3 after "abc", since the position was tracked
  // while it was disabled.
  EXPECT_EQ(WENABLECURSOR(), 0);
  EXPECT_TRUE(display.cursor_visible());
  EXPECT_EQ(display.cursor_col(), 3);
}

TEST_F(WindowTest, CursorMovesStopAtTheClientEdges) {
  int h = framed(0, 0, 6, 4);  // client 5 x 3
  struct Case {
    int (*move)(int);
    int start_x, start_y, x, y;
  } cases[] = {
      {WRIGHTCURSOR, 4, 0, 4, 0}, {WRIGHTCURSOR, 3, 0, 4, 0}, {WLEFTCURSOR, 0, 1, 0, 1},
      {WLEFTCURSOR, 2, 1, 1, 1},  {WUPCURSOR, 1, 0, 1, 0},    {WUPCURSOR, 1, 2, 1, 1},
      {WDOWNCURSOR, 1, 2, 1, 2},  {WDOWNCURSOR, 1, 1, 1, 2},
  };
  // A move at an edge still returns 0 and leaves the position as it was, without wrapping to
  // another row.
  for (const Case& c : cases) {
    WSETXY(h, c.start_x, c.start_y);
    EXPECT_EQ(c.move(h), 0);
    int x = -1, y = -1;
    WGETXY(h, &x, &y);
    EXPECT_EQ(x, c.x) << c.start_x << "," << c.start_y;
    EXPECT_EQ(y, c.y) << c.start_x << "," << c.start_y;
  }
  WACTIVE(h);
  WSETXY(h, 0, 0);
  WDOWNCURSOR(h);
  // Client row 1 plus the frame row gives 2.
  EXPECT_EQ(display.cursor_row(), 2);
}

}  // namespace
}  // namespace window_test
