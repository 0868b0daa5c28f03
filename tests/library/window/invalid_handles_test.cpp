// Invalid, released and current-less handles are refused with 436 and touch nothing.
#include <functional>

#include "window_fixture.h"

namespace window_test {
namespace {

// Runs the window calls through one table with handles that name no live window, expects 436 back,
// then checks that the display and the surviving window are unchanged. The table hides the
// differing signatures behind a function of the handle alone, so a single loop can drive them. The
// other tests cover what a release leaves in the window's record, calls made while no screen is
// started, and framed windows with little or no room inside the frame.
struct Call {
  const char* name;
  std::function<int(int)> call;
};

// Functions that answer a bad handle with something other than 436 (WGETBORDER, WGETTITLE, WPUTBS)
// are kept out of this table and checked one by one in the test below.
const Call kCalls[] = {
    {"WSHOW", [](int h) { return WSHOW(h); }},
    {"WHIDE", [](int h) { return WHIDE(h); }},
    {"WACTIVE", [](int h) { return WACTIVE(h); }},
    {"WDEACTIVE", [](int h) { return WDEACTIVE(h); }},
    {"WRELEASE", [](int h) { return WRELEASE(h); }},
    {"WMOVE", [](int h) { return WMOVE(h, 1, 1); }},
    {"WGETSTATUS", [](int h) { return WGETSTATUS(h); }},
    {"WGETSIZE",
     [](int h) {
       // Left unset on purpose of the check: only the return value is looked at, so nothing reads
       // them.
       int w, t;
       return WGETSIZE(h, &w, &t);
     }},
    {"WGETLOCATION", [](int h) { return WGETLOCATION(h, nullptr, nullptr); }},
    {"WPUTS", [](int h) { return WPUTS(h, "x"); }},
    {"WPUTSTR", [](int h) { return WPUTSTR(h, "x"); }},
    {"WPUT", [](int h) { return WPUT(h, 'x'); }},
    {"WPUTCH", [](int h) { return WPUTCH(h, 'x'); }},
    {"WPRINTS", [](int h) { return WPRINTS(h, 0, 0, "x"); }},
    {"WPRINTF", [](int h) { return WPRINTF(h, "%d", 1); }},
    {"WCPUTS", [](int h) { return WCPUTS(h, 0, "x"); }},
    {"WPUTB", [](int h) { return WPUTB(h, 0, 0, 7, 'x'); }},
    {"WCLEAR", [](int h) { return WCLEAR(h); }},
    {"WCLEARLINE", [](int h) { return WCLEARLINE(h); }},
    {"WINSLINE", [](int h) { return WINSLINE(h); }},
    {"WDELLINE", [](int h) { return WDELLINE(h); }},
    {"WSETXY", [](int h) { return WSETXY(h, 0, 0); }},
    {"WGETXY", [](int h) { return WGETXY(h, nullptr, nullptr); }},
    {"WSETBORDER", [](int h) { return WSETBORDER(h, kDoubleBox); }},
    {"WSETTITLE", [](int h) { return WSETTITLE(h, "t"); }},
    {"WBOX", [](int h) { return WBOX(h, 0, 0, 1, 1, 7, kSingleBox); }},
    {"WHLINE", [](int h) { return WHLINE(h, 0, 0, 1, 0); }},
    {"WVLINE", [](int h) { return WVLINE(h, 0, 0, 1, 0); }},
    {"WLINE", [](int h) { return WLINE(h, 0, 0, 1, 0, 0); }},
    {"WCHANGECOLOR", [](int h) { return WCHANGECOLOR(h, 0, 0, 0, 0, 7); }},
    {"WSETCURCOLOR", [](int h) { return WSETCURCOLOR(h, 0); }},
    {"WGETCURCOLOR", [](int h) { return WGETCURCOLOR(h); }},
    {"WSETSCHCOLOR", [](int h) { return WSETSCHCOLOR(h, 0, 7); }},
    {"WGETSCHCOLOR", [](int h) { return WGETSCHCOLOR(h, 0); }},
    {"WSHOWCURSOR", [](int h) { return WSHOWCURSOR(h); }},
    {"WHIDECURSOR", [](int h) { return WHIDECURSOR(h); }},
    {"WGETCURSOR",
     [](int h) {
       int s, e;
       return WGETCURSOR(h, &s, &e);
     }},
    {"WSETCURSOR", [](int h) { return WSETCURSOR(h, 1, 2); }},
    {"WUPCURSOR", [](int h) { return WUPCURSOR(h); }},
    {"WDOWNCURSOR", [](int h) { return WDOWNCURSOR(h); }},
    {"WLEFTCURSOR", [](int h) { return WLEFTCURSOR(h); }},
    {"WRIGHTCURSOR", [](int h) { return WRIGHTCURSOR(h); }},
};

TEST_F(WindowTest, EveryOperationRefusesHandlesThatNameNoLiveWindow) {
  // Before any window exists, handle 0 (no current window) and 1 are both invalid.
  for (const Call& c : kCalls) {
    EXPECT_EQ(c.call(0), 436) << c.name << " before any window";
    EXPECT_EQ(c.call(1), 436) << c.name << " before any window";
  }
  // The first two handles given out are 1 and 2, which makes 3 in the list below a handle that was
  // never given out.
  int live = WDEFINE(0, 0, 19, 4, 0, 0x80, kDoubleBox, "live");
  int released = WDEFINE(5, 2, 24, 6, 0, 0x80, kDoubleBox, "gone");
  WACTIVE(live);
  WACTIVE(released);
  ASSERT_EQ(WRELEASE(released), 0);
  // The snapshot and the cleared record come after the release, because taking a shown window off
  // the screen repaints it.
  std::vector<bramble::Cell> screen_before = display.cells();
  display.clear_record();
  // 0x80000001 becomes a negative number whose low bits are those of live handle 1, so a lookup
  // that dropped the top bit would wrongly find the live window.
  for (int handle : {released, 3, 99, -1, 0x7FFFFFFF, static_cast<int>(0x80000001)}) {
    for (const Call& c : kCalls) EXPECT_EQ(c.call(handle), 436) << c.name << " " << handle;
    EXPECT_EQ(WGETBORDER(handle), nullptr);
    EXPECT_EQ(WGETTITLE(handle), nullptr);
    // WPUTBS gives 0 even for a bad handle, so its result cannot tell a caller that nothing was
    // written.
    EXPECT_EQ(WPUTBS(handle, 0, 0, 7, "x"), 0);
  }
  EXPECT_EQ(display.show_calls(), 0u);
  EXPECT_EQ(display.cells(), screen_before);
  // 0x0200 for shown, 0x0100 for active and the 0x80 given to WDEFINE: the live window kept its
  // state.
  EXPECT_EQ(WGETSTATUS(live), 0x0380);
}

TEST_F(WindowTest, ReleasedRecordReportsReleasedUntilReused) {
  int h = plain(0, 0, 4, 4);
  WRELEASE(h);
  EXPECT_EQ(WGETSTATUS(h), 436);
  // The record of handle 1 stays at index 0 with status 0x0400 and its cells freed, while the
  // public call reports 436 instead of that status.
  EXPECT_EQ(bramble::screen().windows[0]->status, 0x0400);
  EXPECT_TRUE(bramble::screen().windows[0]->cells.empty());
}

TEST_F(WindowTest, OperationsBeforeTheScreenStartsDoNotTouchTheDisplay) {
  WRESTORE(0);
  // The reset forgets earlier windows and no WINIT follows, so the calls below work on window
  // records only; the handle is 1 again.
  bramble::reset_window_system();
  display.clear_record();
  int h = plain(0, 0, 9, 2);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(WACTIVE(h), 0);
  EXPECT_EQ(WPUTS(h, "nothing shown"), 0);
  EXPECT_EQ(WHLINE(h, 0, 1, -1, 1), 0);
  EXPECT_EQ(WDEACTIVE(h), 0);
  EXPECT_EQ(display.show_calls(), 0u);
  EXPECT_EQ(display.cursor_moves(), 0);
}

TEST_F(WindowTest, TinyFramedWindowsHaveNoClientAreaAndSurviveOutput) {
  // Corners are inclusive: {1, 1} is 2 by 2 and all frame, {2, 2} leaves one client cell, and {0,
  // 5} is a single column.
  struct Case {
    int x2, y2;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {0, 5}, {5, 0}};
  for (const Case& c : cases) {
    int h = WDEFINE(0, 0, c.x2, c.y2, 0, 0x80, kDoubleBox, "a title too long");
    WACTIVE(h);
    EXPECT_EQ(WPUTS(h, "text\nmore\ttext\fand\b\rmore"), 0);
    EXPECT_EQ(WPUTSTR(h, "raw"), 0);
    EXPECT_EQ(WPUT(h, 'x'), 0);
    WCLEAR(h);
    WCLEARLINE(h);
    WINSLINE(h);
    WDELLINE(h);
    WCPUTS(h, 0, "c");
    WHLINE(h, 0, 0, -1, 0);
    WVLINE(h, 0, 0, -1, 1);
    WRIGHTCURSOR(h);
    WDOWNCURSOR(h);
    // The offsets are relative, so the 3 by 3 window now spans columns 78 to 80 and rows 23 to 25,
    // past the last column 79 and row 24.
    WMOVE(h, 78, 23);
    WPUTS(h, "off the edge");
    EXPECT_EQ(WRELEASE(h), 0);
  }
}

}  // namespace
}  // namespace window_test
