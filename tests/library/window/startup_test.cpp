// Starting the screen, geometry switches, restoring, and hiding and bringing back the picture.
#include "window_fixture.h"

namespace window_test {
namespace {

// Runs the window library against an in-memory 80 by 25 display and checks what the W* calls leave
// on it. The library keeps its state globally, so each test starts from a reset with the display
// and keyboard attached, known text in the top row and the cursor at row 12, column 34. Those
// marks let the tests tell the screen from before WINIT apart from what windows draw. Teardown
// resets first and detaches afterwards, before the fixture's display and keyboard are destroyed.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bramble::reset_window_system();
    bramble::set_services(&display, &keyboard);
    display.put_text(0, 0, "before the start");
    display.set_cursor_position(12, 34);
  }
  void TearDown() override {
    bramble::reset_window_system();
    bramble::set_services(nullptr, nullptr);
  }
  bramble::MemoryDisplay display{80, 25};
  bramble::MemoryKeyboard keyboard;
};

TEST_F(StartupTest, ModeZeroTakesTheDisplaysSizeAndLeavesItUnchanged) {
  // Setup also touched the display, so the record is emptied to make the show count below cover
  // WINIT alone.
  display.clear_record();
  EXPECT_EQ(WINIT(0), 0);
  // These return the number of columns and rows, not the highest index.
  EXPECT_EQ(WSCRMAXX(), 80);
  EXPECT_EQ(WSCRMAXY(), 25);
  EXPECT_EQ(display.show_calls(), 0u);
  EXPECT_EQ(display.text(0, 0, 16), "before the start");
  EXPECT_FALSE(display.cursor_visible());
}

TEST_F(StartupTest, OtherSizesAreAskedOfTheDisplayWhichMayRefuse) {
  // A refused size gives 355 and leaves 80 by 25 in force. Mode 2 returns 0 even without
  // permission, since it asks for the size the display already has.
  struct Case {
    int mode, cols, rows;
    bool allowed;
    int result, want_cols, want_rows;
  } cases[] = {
      {1, 100, 30, false, 355, 80, 25}, {1, 100, 30, true, 0, 100, 30},
      {7, 0, 0, false, 355, 80, 25},    {7, 0, 0, true, 0, 80, 50},
      {11, 0, 0, true, 0, 132, 50},     {2, 0, 0, false, 0, 80, 25},
      {12, 0, 0, true, 0, 80, 25},
  };
  for (const Case& c : cases) {
    bramble::reset_window_system();
    bramble::MemoryDisplay d(80, 25);
    bramble::set_services(&d, &keyboard);
    d.put_text(0, 0, "kept");
    int want_cols = c.want_cols, want_rows = c.want_rows;
    if (c.allowed) d.allow_mode(want_cols, want_rows);
    int result = c.mode == 1 ? WINIT(1, c.cols, c.rows) : WINIT(c.mode);
    EXPECT_EQ(result, c.result) << c.mode << " " << c.allowed;
    EXPECT_EQ(WSCRMAXX(), want_cols) << c.mode;
    EXPECT_EQ(WSCRMAXY(), want_rows) << c.mode;
    EXPECT_EQ(d.text(0, 0, 4), "kept");
    // Rows the old screen did not have start as blanks: 0x0720 is a space (0x20) with attribute
    // 0x07.
    if (want_rows > 25) {
      EXPECT_EQ(d.cell(want_rows - 1, 0), 0x0720);
    }
    // Windows work over the whole new geometry.
    int h = WDEFINE(0, want_rows - 1, want_cols - 1, want_rows - 1, 10, 0, nullptr, nullptr);
    WSHOW(h);
    WPUTS(h, "bottom");
    EXPECT_EQ(d.text(want_rows - 1, 0, 6), "bottom") << c.mode;
    // Argument 1 also returns the display to its 80 by 25 starting size.
    WRESTORE(1);
    EXPECT_EQ(d.cols(), 80);
    EXPECT_EQ(d.rows(), 25);
    EXPECT_EQ(d.text(0, 0, 4), "kept");
    // The local display dies at the end of this pass, so the library must point at the fixture's
    // before the next reset.
    bramble::set_services(&display, &keyboard);
  }
}

TEST_F(StartupTest, RestorePutsBackTheScreenAndCursorFoundAtStart) {
  std::vector<bramble::Cell> before = display.cells();
  ASSERT_EQ(WINIT(0), 0);
  int a = WDEFINE(0, 0, 39, 9, 0, 0x80, kDoubleBox, "title");
  // Overlaps the first window in columns 30 to 39, rows 5 to 9, so the comparison below includes
  // cells both windows covered.
  int b = WDEFINE(30, 5, 79, 24, 1, 0, nullptr, nullptr);
  WACTIVE(a);
  WACTIVE(b);
  WPUTS(b, "text");
  WFREEZE();  // even a frozen screen is put back
  EXPECT_EQ(WRESTORE(0), 0);
  EXPECT_EQ(display.cells(), before);
  EXPECT_EQ(display.cursor_row(), 12);
  EXPECT_EQ(display.cursor_col(), 34);
  EXPECT_TRUE(display.cursor_visible());
  // Window records survive, but nothing reaches the display any more.
  display.clear_record();
  EXPECT_EQ(WPUTS(a, "after"), 0);
  EXPECT_EQ(WSHOW(a), 0);
  EXPECT_EQ(display.show_calls(), 0u);
}

TEST_F(StartupTest, HiddenPictureComesBackAndItsWindowsStillOwnTheirCells) {
  ASSERT_EQ(WINIT(0), 0);
  int h = WDEFINE(10, 10, 29, 12, 0, 0, nullptr, nullptr);
  WACTIVE(h);
  WPUTS(h, "picture");
  // The first argument saves the picture for WSHOWWINIMAGE; the second, 0 here, leaves the screen
  // mode alone.
  EXPECT_EQ(WHIDEWINIMAGE(1, 0), 0);
  EXPECT_EQ(display.text(0, 0, 16), "before the start");
  EXPECT_EQ(display.text(10, 10, 7), "       ");
  EXPECT_EQ(display.cursor_row(), 12);
  // While the picture is hidden, another hide fails with 421 whether or not it asks to save.
  EXPECT_EQ(WHIDEWINIMAGE(1, 0), 421);
  EXPECT_EQ(WHIDEWINIMAGE(0, 0), 421);
  EXPECT_EQ(WSHOWWINIMAGE(), 0);
  EXPECT_EQ(display.text(10, 10, 7), "picture");
  EXPECT_EQ(display.attr(10, 10), 0x1E);
  EXPECT_EQ(WSHOWWINIMAGE(), 421);
  // The window's cursor survived the round trip: "picture" fills columns 10 to 16, so this lands
  // in column 17.
  WPUTS(h, "!");
  EXPECT_EQ(display.text(10, 10, 8), "picture!");
  // The background was read again while the screen from before the start was shown.
  WHIDE(h);
  EXPECT_EQ(display.text(10, 10, 8), "        ");
  EXPECT_EQ(display.text(0, 0, 16), "before the start");
}

TEST_F(StartupTest, HidingWithTheStartModeSwitchesBackAndForthSafely) {
  display.allow_mode(80, 50);
  ASSERT_EQ(WINIT(7), 0);
  ASSERT_EQ(display.rows(), 50);
  // Rows 40 to 49 exist only in the 50-row mode, so the window lies wholly outside the 25-row
  // screen shown while hidden.
  int h = WDEFINE(0, 40, 79, 49, 0, 0, nullptr, nullptr);
  WACTIVE(h);
  WPUTS(h, "tall screen");
  EXPECT_EQ(WHIDEWINIMAGE(1, 1), 0);
  EXPECT_EQ(display.rows(), 25);
  EXPECT_EQ(display.text(0, 0, 16), "before the start");
  display.clear_record();
  WPUTS(h, " meanwhile");  // lands in the window and a private buffer only
  EXPECT_EQ(display.show_calls(), 0u);
  EXPECT_EQ(WSHOWWINIMAGE(), 0);
  EXPECT_EQ(display.rows(), 50);
  EXPECT_EQ(display.text(40, 0, 11), "tall screen");
  WPUTS(h, "!");
  // Text written while hidden still moved the cursor: 11 characters of "tall screen" plus 10 of "
  // meanwhile" put the mark in column 21.
  EXPECT_EQ(display.text(40, 21, 1), "!");
  WRESTORE(1);
  EXPECT_EQ(display.rows(), 25);
  EXPECT_EQ(display.text(0, 0, 16), "before the start");
}

TEST_F(StartupTest, HidingWithoutSavingLeavesNothingToBringBack) {
  ASSERT_EQ(WINIT(0), 0);
  EXPECT_EQ(WHIDEWINIMAGE(0, 0), 0);
  EXPECT_EQ(WSHOWWINIMAGE(), 421);
}

TEST_F(StartupTest, RefusedScreenBufferKeepsWorkingWithoutReachingTheDisplay) {
  // Must come before WINIT, which still succeeds without the display's buffer.
  display.refuse_buffer(true);
  ASSERT_EQ(WINIT(0), 0);
  display.clear_record();
  int h = WDEFINE(0, 0, 9, 0, 0, 0, nullptr, nullptr);
  WACTIVE(h);
  WPUTS(h, "private");
  WFREEZE();
  // Unfreezing is checked too, as it must not push the held text to the display.
  WUNFREEZE();
  EXPECT_EQ(display.show_calls(), 0u);
  EXPECT_EQ(display.text(0, 0, 16), "before the start");
  EXPECT_EQ(WRESTORE(0), 0);
}

TEST_F(StartupTest, SessionTypeComesFromTheDisplay) {
  // No WINIT is needed first; the display's value is passed through, zero included.
  display.set_process_type(4);
  EXPECT_EQ(WGETSESTYPE(), 4);
  display.set_process_type(0);
  EXPECT_EQ(WGETSESTYPE(), 0);
}

}  // namespace
}  // namespace window_test
