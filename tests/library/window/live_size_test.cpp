// Following the display's size: layout rules, the caller's function and the size notice.
#include "window_fixture.h"

namespace window_test {
namespace {

// Changes the size of an in-memory display and checks where the windows end up. The display only
// records its new size; the next key read notices it, moves the windows by the rules given to
// WSETLAYOUT and calls the function given to WSETRESIZE. None of this happens until WSETRESIZE has
// been called. Window rectangles are compared as inclusive outer corners, and the callback leaves
// its findings in a shared record that is cleared before each test. Later tests cover a display
// smaller than the minimum, where a notice replaces the windows.
struct Outer {
  int left, top, right, bottom;
  bool operator==(const Outer&) const = default;
};
// Lets GoogleTest print the corners when a comparison fails; it has to sit in the same namespace
// as Outer to be found.
std::ostream& operator<<(std::ostream& out, const Outer& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// A handle without a window gives four times -1, so the comparison fails with a readable value
// instead of following a null pointer.
Outer outer(int handle) {
  const bramble::Window* w = bramble::find_window(handle);
  if (!w) return {-1, -1, -1, -1};
  return {w->left, w->top, w->right(), w->bottom()};
}

struct Resized {
  int calls = 0;
  int cols = 0, rows = 0;
  bool frozen = false;
};
// The callback receives nothing but the two sizes, so its findings go into this variable; without
// the reset in SetUp, counts would carry over between tests.
Resized resized;

void note_resize(int cols, int rows) {
  ++resized.calls;
  resized.cols = cols;
  resized.rows = rows;
  // Read during the call, because the freeze around the layout is a passing state that a test
  // could not see afterwards.
  resized.frozen = bramble::screen().frozen;
}

class LiveSizeTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    resized = Resized{};
  }
  // The display changes size; the next waiting key read lays the screen out (the key queue
  // is empty, so the read fails and returns 0 after laying out).
  void resize_to(int cols, int rows) {
    display.resize_display(cols, rows);
    MGETKEY(0);
  }
};

TEST_F(LiveSizeTest, WithoutFollowingTheScreenKeepsItsSize) {
  int bar = plain(0, 24, 79, 24);
  // The rule alone has no effect: WSETRESIZE was not called, so the bar stays at row 24.
  WSETLAYOUT(bar, WLAYOUT_START, WLAYOUT_END, WLAYOUT_END, WLAYOUT_END);
  resize_to(120, 40);
  EXPECT_EQ(WSCRMAXX(), 80);
  EXPECT_EQ(WSCRMAXY(), 25);
  EXPECT_EQ(outer(bar), (Outer{0, 24, 79, 24}));
}

TEST_F(LiveSizeTest, RuledWindowsFollowTheirEdgesAndOthersStay) {
  ASSERT_EQ(WSETRESIZE(0, 0, note_resize), 0);
  constexpr int S = WLAYOUT_START, C = WLAYOUT_CENTRE, E = WLAYOUT_END;
  struct Case {
    const char* name;
    Outer defined;
    // Order is left, top, right, bottom. From 80 x 25 to 120 x 40, S keeps a coordinate and E adds
    // the whole change, so the foot row goes to 24 + 15 = 39. C follows the middle of the screen:
    // the middle column moves from 40 to 60, taking the box's left from 4 to 24, and the middle
    // row from 12 to 20, taking its top from 7 to 15.
    int anchors[4];
    Outer grown;   // at 120 x 40
    // Reached from the grown layout. The centred box would run from 24 - 30 = -6 to 94 - 30 = 64,
    // and is cut to columns 0 to 59.
    Outer shrunk;  // at 60 x 20
  } cases[] = {
      {"foot row", {0, 24, 79, 24}, {S, E, E, E}, {0, 39, 119, 39}, {0, 19, 59, 19}},
      {"middle band", {0, 4, 79, 15}, {S, S, E, E}, {0, 4, 119, 30}, {0, 4, 59, 10}},
      {"centred box", {4, 7, 74, 13}, {C, C, C, C}, {24, 15, 94, 21}, {0, 5, 59, 11}},
      {"fixed", {2, 2, 10, 5}, {S, S, S, S}, {2, 2, 10, 5}, {2, 2, 10, 5}},
  };
  std::vector<int> handles;
  for (const Case& c : cases) {
    int h = framed(c.defined.left, c.defined.top, c.defined.right, c.defined.bottom);
    ASSERT_EQ(WSETLAYOUT(h, c.anchors[0], c.anchors[1], c.anchors[2], c.anchors[3]), 0);
    handles.push_back(h);
  }
  int unruled = plain(70, 20, 79, 24);
  // A window moved after its rule was set keeps its place relative to its edges.
  int moved = plain(0, 24, 9, 24);
  WSETLAYOUT(moved, WLAYOUT_START, WLAYOUT_END, WLAYOUT_START, WLAYOUT_END);
  // The bar now lies on row 23, one above the last; with 40 rows that is 39 - 1 = 38, while its
  // left-anchored columns stay 3 to 12.
  WMOVE(moved, 3, -1);

  resize_to(120, 40);
  EXPECT_EQ(WSCRMAXX(), 120);
  EXPECT_EQ(WSCRMAXY(), 40);
  for (std::size_t i = 0; i < handles.size(); ++i)
    EXPECT_EQ(outer(handles[i]), cases[i].grown) << cases[i].name;
  EXPECT_EQ(outer(unruled), (Outer{70, 20, 79, 24}));
  EXPECT_EQ(outer(moved), (Outer{3, 38, 12, 38}));
  EXPECT_EQ(resized.calls, 1);
  EXPECT_EQ(resized.cols, 120);
  EXPECT_EQ(resized.rows, 40);
  // The callback runs with the screen frozen, so what it draws joins the same update as the
  // layout.
  EXPECT_TRUE(resized.frozen);

  // The centred box is 71 wide: on 60 columns it is cut to the screen, never off it.
  resize_to(60, 20);
  for (std::size_t i = 0; i < handles.size(); ++i)
    EXPECT_EQ(outer(handles[i]), cases[i].shrunk) << cases[i].name;
  EXPECT_EQ(resized.calls, 2);
}

TEST_F(LiveSizeTest, AResizedWindowKeepsWhatFitsAndGetsItsFrameAgain) {
  ASSERT_EQ(WSETRESIZE(0, 0, nullptr), 0);
  int box = WDEFINE(0, 0, 79, 4, 10, 0, kDoubleBox, " T ");
  WSETLAYOUT(box, WLAYOUT_START, WLAYOUT_START, WLAYOUT_END, WLAYOUT_START);
  WACTIVE(box);
  WPRINTS(box, 0, 0, "kept text");
  // Client column 14 is screen column 15 behind the frame: inside the box at 40 columns, outside
  // it at 12, where the client is 10 wide.
  WPRINTS(box, 14, 1, "cut");
  resize_to(40, 25);
  EXPECT_EQ(display.text(1, 1, 9), "kept text");
  EXPECT_EQ(display.ch(0, 0), 0xC9);   // ╔
  EXPECT_EQ(display.ch(0, 39), 0xBB);  // ╗ at the new right edge
  EXPECT_EQ(display.ch(4, 39), 0xBC);
  // The three-character title leaves 19 columns on its left and 18 on its right.
  EXPECT_EQ(display.text(0, 19, 3), " T ");  // the title centred again
  EXPECT_EQ(display.text(2, 15, 3), "cut");

  resize_to(12, 25);
  EXPECT_EQ(display.text(1, 1, 11), "kept text \xBA");
  EXPECT_EQ(display.text(2, 1, 11), "          \xBA");  // the row's text past the edge is gone
  int width = 0;
  WGETSIZE(box, &width, nullptr);
  EXPECT_EQ(width, 10);
}

TEST_F(LiveSizeTest, ChildrenMoveWithTheirParent) {
  ASSERT_EQ(WSETRESIZE(0, 0, nullptr), 0);
  int parent = framed(30, 10, 49, 14);
  WSETLAYOUT(parent, WLAYOUT_CENTRE, WLAYOUT_CENTRE, WLAYOUT_CENTRE, WLAYOUT_CENTRE);
  int child = WDEFINE(2, 1, 5, 1, 10, 0x40, nullptr, nullptr, parent);
  // A child takes no rule of its own, even with valid anchors, because its place follows from its
  // parent.
  EXPECT_EQ(WSETLAYOUT(child, 0, 0, 0, 0), 421);
  EXPECT_EQ(outer(child), (Outer{33, 12, 36, 12}));
  resize_to(100, 35);
  EXPECT_EQ(outer(parent), (Outer{40, 15, 59, 19}));
  EXPECT_EQ(outer(child), (Outer{43, 17, 46, 17}));
  // The child's clip moves as well: the parent's new left edge 40 plus one column of frame.
  EXPECT_EQ(bramble::find_window(child)->clip.left, 41);
}

TEST_F(LiveSizeTest, BadRulesAreRefused) {
  int h = plain(0, 0, 9, 0);
  EXPECT_EQ(WSETLAYOUT(h, 3, 0, 0, 0), 421);
  EXPECT_EQ(WSETLAYOUT(h, 0, -1, 0, 0), 421);
  // An unknown handle is told apart from a bad anchor: 436 against 421.
  EXPECT_EQ(WSETLAYOUT(99, 0, 0, 0, 0), 436);
  EXPECT_EQ(WSETRESIZE(-1, 24, nullptr), 421);
  WRESTORE(0);
  // The same minimum is accepted while the screen runs; after WRESTORE it is refused.
  EXPECT_EQ(WSETRESIZE(80, 24, nullptr), 421);
}

TEST_F(LiveSizeTest, BelowTheMinimumOnlyTheNoticeShowsAndOnlyExitKeysAct) {
  ASSERT_EQ(WSETRESIZE(72, 24, note_resize), 0);
  int bar = plain(0, 24, 79, 24);
  WSETLAYOUT(bar, WLAYOUT_START, WLAYOUT_END, WLAYOUT_END, WLAYOUT_END);
  WACTIVE(bar);
  WPRINTS(bar, 0, 0, "bar");

  display.resize_display(60, 20);
  keyboard.push_char('a');
  keyboard.push_extended(0x3B);  // F1
  keyboard.push_char(27, 0x01);  // Esc
  // One call reads past 'a' and F1, which are dropped while the notice is up, and returns the Esc
  // behind them.
  EXPECT_EQ(MGETKEY(0) & 0xFFFF, 27u);
  EXPECT_EQ(display.notice(), "Terminal too small: 60x20, needs 72x24");
  // The layout takes the minimum where the display is smaller.
  EXPECT_EQ(WSCRMAXX(), 72);
  EXPECT_EQ(WSCRMAXY(), 24);
  // The bar follows the 72 x 24 layout, not the 60 x 20 display, so it lies on row 23 and ends at
  // column 71.
  EXPECT_EQ(outer(bar), (Outer{0, 23, 71, 23}));
  EXPECT_EQ(resized.calls, 1);

  // Nothing reaches the display meanwhile, whatever is drawn.
  display.clear_record();
  WPRINTS(bar, 0, 0, "changed");
  WFREEZE();
  // Unfreezing normally sends the whole screen, so this pair checks that even that is held back
  // under the notice.
  WUNFREEZE();
  resize_to(50, 15);
  EXPECT_EQ(display.show_calls(), 0u);
  EXPECT_EQ(display.notice(), "Terminal too small: 50x15, needs 72x24");
  EXPECT_EQ(resized.calls, 1);  // the layout stayed 72 x 24

  resize_to(80, 25);
  EXPECT_EQ(display.notice(), "");
  EXPECT_EQ(display.cols(), 80);
  EXPECT_EQ(display.rows(), 25);
  // The text written under the notice was kept in the window and appears once the display is large
  // enough.
  EXPECT_EQ(display.text(24, 0, 7), "changed");
  EXPECT_EQ(resized.calls, 2);
}

TEST_F(LiveSizeTest, TooSmallAtTheStartLaysOutForTheMinimumAtOnce) {
  bramble::reset_window_system();
  bramble::MemoryDisplay small(60, 20);
  bramble::set_services(&small, &keyboard);
  ASSERT_EQ(WINIT(0), 0);
  ASSERT_EQ(WSETRESIZE(72, 24, note_resize), 0);
  EXPECT_EQ(WSCRMAXX(), 72);
  EXPECT_EQ(WSCRMAXY(), 24);
  EXPECT_EQ(small.notice(), "Terminal too small: 60x20, needs 72x24");
  EXPECT_EQ(resized.calls, 0);  // the caller lays out after WSETRESIZE itself
  WRESTORE(0);
  EXPECT_EQ(small.notice(), "");
  bramble::reset_window_system();
  // The services must stop pointing at the local display before it is destroyed at the end of the
  // test.
  bramble::set_services(&display, &keyboard);
}

TEST_F(LiveSizeTest, ANewSizeReachesTheDisplayInOneUpdate) {
  // The callback names handle 1 before the window exists; the first window defined below gets that
  // handle. Its clearing would add a show of its own if the screen were not frozen.
  ASSERT_EQ(WSETRESIZE(0, 0, [](int, int) { WCLEAR(1); }), 0);
  int h = plain(0, 0, 79, 24);
  WSETLAYOUT(h, WLAYOUT_START, WLAYOUT_START, WLAYOUT_END, WLAYOUT_END);
  WACTIVE(h);
  display.clear_record();
  resize_to(100, 30);
  // An ASSERT, because the next line indexes the first show and must not run on an empty record.
  ASSERT_EQ(display.show_calls(), 1u);
  EXPECT_EQ(display.shows()[0].cell_count, 100u * 30u);
}

}  // namespace
}  // namespace window_test
