// Menus on the in-memory display: moving, hot keys, cancelling, start values, item texts,
// actions and pull-downs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bramble.h"
#include "controls/menu.h"
#include "screen_fixture.h"

namespace {

constexpr std::uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00,
                        kHome = 0x4700, kEnd = 0x4F00, kEnter = 13, kEsc = 27;

std::vector<std::string> events;
void on_select(int index) {
  events.push_back("s" + std::to_string(index));
}
void on_leave(int index) {
  events.push_back("l" + std::to_string(index));
}

class MenuTest : public test_screen::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    events.clear();
    unsigned char scheme[17];
    for (int i = 0; i < 17; ++i) scheme[i] = static_cast<unsigned char>(0x20 + i);
    WSETSCHEME(21, scheme);
    window = WDEFINE(10, 5, 69, 12, 21, 0x03, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", nullptr);
    WACTIVE(window);
  }
  void TearDown() override {
    while (bramble::find_menu(0) != nullptr) WMENURELEASE(0);
    ScreenTest::TearDown();
  }
  // Three buttons in a row: values 10, 20, 30, hot keys O, C, H.
  int buttons(int style) {
    int menu = WMENUDEFINE(window, style);
    WMENUITEM(menu, 1, 3, "[ Ok ]", 'O', 10, WMENU_ENDS, nullptr);
    WMENUITEM(menu, 10, 3, "[ Cancel ]", 'C', 20, WMENU_ENDS, nullptr);
    WMENUITEM(menu, 23, 3, "[ Help ]", 'H', 30, WMENU_ENDS, nullptr);
    WMENUSETFUNC(menu, on_select, on_leave, nullptr);
    return menu;
  }
  int run(int menu, int start, std::initializer_list<std::uint16_t> keys) {
    press(keys);
    return WMENUGET(menu, start);
  }

  int window = 0;
};

TEST_F(MenuTest, HorizontalMovesWithLeftRightAndWraps) {
  int menu = buttons(WMENU_HORIZONTAL);
  EXPECT_EQ(run(menu, 10, {kLeft, kEnter}), 30);   // from the first to the last
  EXPECT_EQ(run(menu, 30, {kRight, kEnter}), 10);  // from the last to the first
  EXPECT_EQ(run(menu, 10, {kUp, kDown, kRight, kEnter}), 20);
  EXPECT_EQ(events,
            (std::vector<std::string>{"s0", "l0", "s2", "s2", "l2", "s0", "s0", "l0", "s1"}));
}

TEST_F(MenuTest, VerticalMovesWithUpDownAndWraps) {
  int menu = buttons(WMENU_VERTICAL);
  EXPECT_EQ(run(menu, 10, {kUp, kEnter}), 30);
  EXPECT_EQ(run(menu, 30, {kDown, kEnter}), 10);
  // Left and Right do nothing outside a pull-down.
  EXPECT_EQ(run(menu, 10, {kLeft, kRight, kDown, kEnter}), 20);
}

TEST_F(MenuTest, WithoutStyleOnlyHomeEndAndHotKeysMove) {
  int menu = buttons(0);
  EXPECT_EQ(run(menu, 10, {kLeft, kRight, kUp, kDown, kEnter}), 10);
  EXPECT_EQ(run(menu, 10, {kEnd, kEnter}), 30);
  EXPECT_EQ(run(menu, 30, {kHome, kEnter}), 10);
  EXPECT_EQ(run(menu, 10, {'c'}), 20);
}

TEST_F(MenuTest, HotKeysFoldCase) {
  int menu = buttons(WMENU_HORIZONTAL);
  EXPECT_EQ(run(menu, 10, {'h'}), 30);
  EXPECT_EQ(run(menu, 10, {'C'}), 20);
  // Keys that are no hot key, or no printable character, choose nothing.
  EXPECT_EQ(run(menu, 10, {'x', 0xB3, 0x01, kEsc}), -6);
  // Nor does a character beyond the code page whose low byte is a hot key's: у is U+0443.
  keyboard.push_unicode(U'\u0443');
  keyboard.push_unicode(U'\u0468');
  EXPECT_EQ(run(menu, 10, {kEsc}), -6);
}

TEST_F(MenuTest, HotKeysFoldCodePage866Letters) {
  int menu = WMENUDEFINE(window, WMENU_HORIZONTAL);
  WMENUITEM(menu, 1, 1, " \x84\xA0 ", 0x84, 1, WMENU_ENDS, nullptr);  // Д, hot key Д
  WMENUITEM(menu, 6, 1, " \xEF ", 0xEF, 2, WMENU_ENDS, nullptr);      // я, hot key я
  WMENUITEM(menu, 10, 1, " \x8F ", 0x8F, 3, WMENU_ENDS, nullptr);     // П, hot key П
  EXPECT_EQ(run(menu, 1, {0xA4}), 1);                                 // д chooses Д
  EXPECT_EQ(run(menu, 1, {0x9F}), 2);                                 // Я chooses я
  EXPECT_EQ(run(menu, 1, {0xAF}), 3);                                 // п chooses П
  EXPECT_EQ(run(menu, 1, {0xF0, 0xB0, kEsc}), -6);  // Ё and a shade are no hot keys
  EXPECT_EQ(bramble::fold_hot_key('a'), 'A');
  EXPECT_EQ(bramble::fold_hot_key(0xE0), 0x90);
  EXPECT_EQ(bramble::fold_hot_key(0x7F), 0);
}

TEST_F(MenuTest, FirstItemWithAHotKeyWins) {
  int menu = WMENUDEFINE(window, WMENU_HORIZONTAL);
  WMENUITEM(menu, 1, 1, "Yes", 'Y', 1, WMENU_ENDS, nullptr);
  WMENUITEM(menu, 6, 1, "yes too", 'y', 2, WMENU_ENDS, nullptr);
  EXPECT_EQ(run(menu, 2, {'y'}), 1);
}

TEST_F(MenuTest, EscAndStartValues) {
  int menu = buttons(WMENU_HORIZONTAL);
  EXPECT_EQ(run(menu, -1, {kEnter}), 10);  // first run with -1: item 0
  EXPECT_EQ(run(menu, 10, {kRight, kRight, kEsc}), -6);
  EXPECT_EQ(bramble::find_menu(menu)->last_item, 2);  // where Esc was pressed
  EXPECT_EQ(run(menu, -1, {kEnter}), 30);
  EXPECT_EQ(run(menu, 99, {kEnter}), 10);  // no such value: item 0
  EXPECT_EQ(run(menu, 20, {kEnter}), 20);
}

TEST_F(MenuTest, DrawsHighlightAndHotKeyColours) {
  int menu = buttons(WMENU_HORIZONTAL);
  std::vector<std::string> screens;
  keyboard.before_read = [&] { screens.push_back(row_text(9, 11, 32)); };
  press({kRight, kEsc});
  WMENUGET(menu, 10);
  EXPECT_EQ(screens[0], " [ Ok ]   [ Cancel ]   [ Help ] ");
  // Row 3 of the client area is screen row 9; the client starts at column 11. After the run
  // every item is drawn normally: text in colour 0, the hot key in colour 5.
  EXPECT_EQ(display.attr(9, 12), 0x20);  // "[" of Ok
  EXPECT_EQ(display.attr(9, 14), 0x25);  // "O"
  EXPECT_EQ(display.attr(9, 21), 0x20);  // "[" of Cancel
  EXPECT_EQ(display.attr(9, 23), 0x25);  // "C"
  EXPECT_EQ(display.attr(9, 26), 0x20);  // "a" of Cancel: only the hot key is coloured
}

TEST_F(MenuTest, HighlightedHotKeyUsesColour6) {
  int menu = buttons(WMENU_HORIZONTAL);
  std::uint8_t hot = 0, bracket = 0;
  keyboard.before_read = [&] {
    hot = display.attr(9, 14);
    bracket = display.attr(9, 12);
  };
  run(menu, 10, {kEsc});
  EXPECT_EQ(bracket, 0x21);
  EXPECT_EQ(hot, 0x26);
}

TEST_F(MenuTest, ItemTextsAndErrors) {
  int menu = buttons(WMENU_HORIZONTAL);
  char buffer[16];
  EXPECT_EQ(WMENUGETITEM(menu, 20, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "[ Cancel ]");
  EXPECT_EQ(WMENUGETITEM(menu, 20, buffer, 10), -7);  // no room for the terminating zero
  EXPECT_EQ(WMENUGETITEM(menu, 20, buffer, 11), 0);
  EXPECT_EQ(WMENUGETITEM(menu, 40, buffer, 16), -9);
  EXPECT_EQ(WMENUGETITEM(menu + 5, 20, buffer, 16), -8);
  EXPECT_EQ(WMENUPUTITEM(menu, 20, nullptr), -7);
  EXPECT_EQ(WMENUPUTITEM(menu, 40, "x"), -9);
  EXPECT_EQ(WMENUITEM(menu + 5, 0, 0, "x", 0, 0, 0, nullptr), -2);
  EXPECT_EQ(WMENUITEM(menu, 0, 0, nullptr, 0, 0, 0, nullptr), -7);
  EXPECT_EQ(WMENUGET(menu + 5, 0), -8);
  EXPECT_EQ(WMENUSETFUNC(menu + 5, nullptr, nullptr, nullptr), -8);
  EXPECT_EQ(WMENURELEASE(menu + 5), -8);
  int empty = WMENUDEFINE(window, WMENU_HORIZONTAL);
  EXPECT_EQ(WMENUGET(empty, 0), -9);
}

// An action that renames the item it runs from; it keeps the menu open.
int counter_menu = -1;
void count_up() {
  char text[32];
  WMENUGETITEM(counter_menu, -1, text, sizeof text);
  events.push_back(text);
  WMENUPUTITEM(counter_menu, -1, "[ Count 1 ]");
}

TEST_F(MenuTest, ActionsRunAndRenameTheirItem) {
  counter_menu = WMENUDEFINE(window, WMENU_HORIZONTAL);
  WMENUITEM(counter_menu, 1, 1, "[ Count 0 ]", 'C', 1, 0, count_up);
  WMENUITEM(counter_menu, 14, 1, "[ Done ]", 'D', 2, WMENU_ENDS, nullptr);
  std::string after_action;
  keyboard.before_read = [&] { after_action = row_text(7, 11, 12); };
  press({kEnter, 'd'});
  // The 'd' read happens after the action: the new text is already drawn.
  EXPECT_EQ(WMENUGET(counter_menu, 1), 2);
  EXPECT_EQ(events, std::vector<std::string>{"[ Count 0 ]"});
  EXPECT_EQ(after_action, " [ Count 1 ]");
}

// A menu bar of three pull-downs; each records that it opened and runs a vertical menu.
int run_pulldown(int which) {
  events.push_back("open" + std::to_string(which));
  int menu = WMENUCREATE(10 + 10 * which, 2, 20 + 10 * which, 6, 21, WMENU_VERTICAL | WMENU_SHADOW,
                         "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", nullptr);
  WMENUITEM(menu, 0, 0, "First", 'F', 100 * which + 1, WMENU_ENDS, nullptr);
  WMENUITEM(menu, 0, 1, "Second", 'S', 100 * which + 2, WMENU_ENDS, nullptr);
  int result = WMENUGET(menu, 0);
  events.push_back("result" + std::to_string(result));
  WMENURELEASE(menu);
  return result;
}
void pulldown0() {
  run_pulldown(0);
}
void pulldown1() {
  run_pulldown(1);
}
void pulldown2() {
  run_pulldown(2);
}

TEST_F(MenuTest, PulldownsMoveAlongTheBar) {
  int bar = WMENUDEFINE(window, WMENU_HORIZONTAL);
  WMENUITEM(bar, 0, 0, " File ", 'F', 0, WMENU_PULLDOWN, pulldown0);
  WMENUITEM(bar, 8, 0, " Edit ", 'E', 1, WMENU_PULLDOWN, pulldown1);
  WMENUITEM(bar, 16, 0, " View ", 'V', 2, WMENU_PULLDOWN, pulldown2);
  // Open File, Right to Edit, Right to View, Right wraps to File, Left back to View, pick
  // its second item, then leave the bar with Esc.
  press({kEnter, kRight, kRight, kRight, kLeft, kDown, kEnter, kEsc});
  EXPECT_EQ(WMENUGET(bar, 0), -6);
  EXPECT_EQ(events,
            (std::vector<std::string>{"open0", "result-6", "open1", "result-6", "open2", "result-6",
                                      "open0", "result-6", "open2", "result202"}));
  EXPECT_EQ(bramble::find_menu(bar)->last_item, 2);
  // The pull-down's own window is gone; the bar's window stays.
  EXPECT_EQ(bramble::find_menu(1), nullptr);
}

TEST_F(MenuTest, PulldownEscStaysOnTheBar) {
  int bar = WMENUDEFINE(window, WMENU_HORIZONTAL);
  WMENUITEM(bar, 0, 0, " File ", 'F', 0, WMENU_PULLDOWN, pulldown0);
  WMENUITEM(bar, 8, 0, " Edit ", 'E', 1, WMENU_PULLDOWN, pulldown1);
  press({'e', kEsc, kLeft, kEsc});
  EXPECT_EQ(WMENUGET(bar, 0), -6);
  EXPECT_EQ(events, (std::vector<std::string>{"open1", "result-6"}));
  EXPECT_EQ(bramble::find_menu(bar)->last_item, 0);
}

// A callback that releases the running menu on its `release_on`-th call.
int release_on = 0;
int release_calls = 0;
void release_running_menu() {
  if (++release_calls == release_on) WMENURELEASE(0);
}
void release_in_action() {
  release_running_menu();
}
void release_in_item_callback(int) {
  release_running_menu();
}
int release_in_key_filter(int, int key) {
  release_running_menu();
  return key;
}

TEST_F(MenuTest, CallbackThatReleasesItsMenuEndsTheLoop) {
  struct Case {
    const char* name;
    int item_flags;  // of the items with the releasing action
    bool action, select, leave, filter;
    int release_on;  // the call that releases (on_select is called once at the start)
    std::initializer_list<std::uint16_t> keys;
  };
  const Case cases[] = {
      {"action on Enter", 0, true, false, false, false, 1, {kEnter, kEnter}},
      {"action of an ending item", WMENU_ENDS, true, false, false, false, 1, {kEnter, kEsc}},
      {"action on a hot key", 0, true, false, false, false, 1, {'b', kEnter}},
      {"on_select", 0, false, true, false, false, 2, {kRight, kEnter}},
      {"on_leave", 0, false, false, true, false, 1, {kEnd, kEnter}},
      {"key filter", 0, false, false, false, true, 1, {kDown, kEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    release_on = c.release_on;
    release_calls = 0;
    int menu = WMENUDEFINE(window, WMENU_HORIZONTAL);
    WMENUACTION action = c.action ? release_in_action : nullptr;
    WMENUITEM(menu, 1, 1, "[ A ]", 'A', 1, c.item_flags, action);
    WMENUITEM(menu, 8, 1, "[ B ]", 'B', 2, c.item_flags, action);
    WMENUITEM(menu, 15, 1, "[ C ]", 'C', 3, c.item_flags, action);
    WMENUSETFUNC(menu, c.select ? release_in_item_callback : nullptr,
                 c.leave ? release_in_item_callback : nullptr,
                 c.filter ? release_in_key_filter : nullptr);
    // A menu defined later takes the released one's number: one item, fewer than the
    // highlight's place, so it is not taken for the menu that ran.
    int later = WMENUDEFINE(window, WMENU_HORIZONTAL);
    WMENUITEM(later, 1, 2, "x", 'X', 9, WMENU_ENDS, nullptr);
    press(c.keys);
    EXPECT_EQ(WMENUGET(menu, 2), -8);
    EXPECT_EQ(release_calls, c.release_on);
    // The key after the one that released the menu was not read.
    EXPECT_EQ(MGETKEY(1) & 0xFFFF, static_cast<std::uint32_t>(*(c.keys.end() - 1)));
    while (bramble::find_menu(0) != nullptr) WMENURELEASE(0);
  }
}

TEST_F(MenuTest, ReleaseRenumbersLaterMenus) {
  int first = buttons(WMENU_HORIZONTAL);
  int second = WMENUDEFINE(window, WMENU_VERTICAL);
  WMENUITEM(second, 1, 5, "only", 'O', 7, WMENU_ENDS, nullptr);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(WMENURELEASE(first), 0);
  EXPECT_EQ(run(first, 0, {kEnter}), 7);  // the second menu now has the first number
}

TEST_F(MenuTest, OwnWindowIsShownAndReleased) {
  int menu = WMENUCREATE(30, 8, 50, 12, 21, WMENU_HORIZONTAL, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA",
                         " Pick ");
  WMENUITEM(menu, 2, 1, "[ A ]", 'A', 1, WMENU_ENDS, nullptr);
  std::string shown;
  keyboard.before_read = [&] { shown = row_text(10, 33, 5); };
  EXPECT_EQ(run(menu, 0, {'a'}), 1);
  EXPECT_EQ(shown, "[ A ]");
  int window_handle = bramble::find_menu(menu)->window;
  EXPECT_EQ(WMENUHIDE(menu), 0);
  EXPECT_EQ(row_text(10, 33, 5), std::string(5, ' '));
  EXPECT_EQ(WMENURELEASE(menu), 0);
  EXPECT_EQ(WGETSTATUS(window_handle), 436);
}

}  // namespace
