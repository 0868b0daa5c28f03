// The navigation step of forms, case by case over one layout, and the rule that entering a
// radio or button group never changes its chosen member.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bramble.h"
#include "controls/form.h"
#include "screen_fixture.h"

namespace {

// Checks which field a key moves to in a form, mostly by calling navigation_target on its own
// without running the form. The fixture builds one form of eleven fields through the public WFORM
// calls, and tables of moves are run against it, each row giving a start field, a key, a cursor
// column and the field expected. Two tests first change field flags or a button's state to see the
// targets change. The last test builds its own form and sends queued keys through the whole input
// loop.
constexpr std::uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00,
                        kHome = 0x4700, kEnd = 0x4F00, kCtrlHome = 0x7700, kCtrlEnd = 0x7500,
                        kTab = 9, kShiftTab = 0x0F00, kEnter = 13, kEsc = 27, kPadEnter = 0xE00D;

// current and target are field indexes in the layout below. column counts from the start of a text
// field's value, so column 5 in Name, whose label is six wide, is column 11 of the form.
struct Move {
  int current;
  std::uint16_t key;
  int column;
  int target;  // -1: no move
  const char* why;
};

// The layout, by index:
//   0 text  "Name: " (0,0) width 10      6 number "Count: " (20,3) max 99
//   1 check "Keep"   (0,1)                7 text   "Path: "  (0,7) width 20
//   2 check "Fast"   (10,1)               8 button "[ Ok ]"  (0,9)
//   3 radio "A" (0,3)  4 radio "B" (0,4), set   9 button "[ Cancel ]" (10,9)
//   5 radio "C" (0,5)                     10 text with choices "Mode: " (30,9) width 6
class FormNavigationTest : public test_screen::ScreenTest {
 protected:
  // The order of these calls gives the fields the indexes of the layout above, so a call added in
  // the middle would shift the numbers used by the tables.
  void SetUp() override {
    ScreenTest::SetUp();
    window = WDEFINE(0, 0, 59, 19, 0, 0x01, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", nullptr);
    form = WFORMDEFINE(window);
    WFORMSTRING(form, 0, 0, "Name: ", name, nullptr, 20, 10, nullptr, -1, 0);
    WFORMCHECK(form, 0, 1, "Keep", &keep, -1, 0);
    WFORMCHECK(form, 10, 1, "Fast", &fast, -1, 0);
    WFORMRADIO(form, 0, 3, "A", &radio[0], -1, 0);
    WFORMRADIO(form, 0, 4, "B", &radio[1], -1, 0);
    WFORMRADIO(form, 0, 5, "C", &radio[2], -1, 0);
    WFORMNUMBER(form, 20, 3, "Count: ", &count, 99, -1, 0);
    WFORMSTRING(form, 0, 7, "Path: ", path, nullptr, 20, 20, nullptr, -1, 0);
    WFORMBUTTON(form, 0, 9, "[ Ok ]", &ok, nullptr, -1, 0);
    WFORMBUTTON(form, 10, 9, "[ Cancel ]", &cancel, nullptr, -1, 0);
    WFORMSTRING(form, 30, 9, "Mode: ", mode, modes, 5, 6, nullptr, -1, 0);
  }
  // Releasing form 0 moves the later forms down by one, so asking for number 0 until it is gone
  // empties the chain, however many forms a test defined.
  void TearDown() override {
    while (bramble::find_form(0) != nullptr) WFORMRELEASE(0, 1);
    ScreenTest::TearDown();
  }
  // The looked-up form is dereferenced at once, so form has to hold the number of a defined form
  // whenever this is called.
  int target(int current, std::uint16_t key, int column, int& result) const {
    return bramble::navigation_target(*bramble::find_form(form), current, key, column, result);
  }
  template <std::size_t N>
  void expect_moves(const Move (&moves)[N]) const {
    for (const Move& m : moves) {
      // Starts away from 0, so the check below also proves that the call writes result.
      int result = 99;
      EXPECT_EQ(target(m.current, m.key, m.column, result), m.target) << m.why;
      EXPECT_EQ(result, 0) << m.why;
    }
  }

  int window = 0;
  int form = 0;
  char name[21] = "";
  char path[21] = "";
  char mode[6] = "";
  const char* const modes[3] = {"fast", "slow", nullptr};
  // radio[1] makes field 4 the set radio, and the two button states at 0 leave the button group
  // without a chosen member; the expected targets depend on both.
  std::uint16_t keep = 0, fast = 0, radio[3] = {0, 1, 0}, count = 0, ok = 0, cancel = 0;
};

// A target of -1 with result still 0 means that the focus stays, either because the key belongs to
// the field itself, as Up on a number, or because it leads nowhere, as Home on the first radio.
TEST_F(FormNavigationTest, KeysMoveAsTheTableSays) {
  const Move moves[] = {
      {0, kTab, 0, 1, "Tab to the next field"},
      {2, kTab, 0, 4, "Tab into a radio group lands on its set radio"},
      {4, kTab, 0, 6, "Tab from a radio leaves the group"},
      {3, kTab, 0, 6, "from any radio of the group"},
      {7, kTab, 0, 8, "into a button group without a chosen button: its first"},
      {8, kTab, 0, 10, "Tab from a button leaves the group"},
      {10, kTab, 0, 0, "Tab from the last field wraps to the first"},
      {0, kShiftTab, 0, 10, "Shift+Tab from the first wraps to the last"},
      {6, kShiftTab, 0, 4, "Shift+Tab into a radio group lands on its set radio"},
      {4, kShiftTab, 0, 2, "Shift+Tab from a radio leaves the group"},
      {10, kShiftTab, 0, 9, "into a button group without a chosen one: where it is reached"},
      {1, kDown, 0, -1, "Down from a check box: nothing below it in the group"},
      {3, kDown, 0, 4, "Down inside a radio group"},
      {5, kDown, 0, -1, "Down from the group's last radio"},
      {4, kUp, 0, 3, "Up inside a radio group"},
      {6, kUp, 0, -1, "Up on a number changes the number"},
      {10, kDown, 0, -1, "Down on a choice field picks a choice"},
      {0, kDown, 0, 1, "Down from text: the field under the cursor column (6)"},
      {0, kDown, 5, 2, "Down from text at column 5 (screen 11): the second check box"},
      {0, kUp, 0, -1, "Up from the first field"},
      {7, kUp, 0, -1, "Up from text meets a row with only a radio: no move"},
      {7, kDown, 0, 8, "Down from text to the button under the cursor"},
      {7, kDown, 6, 9, "Down from text at screen column 12: the Cancel button"},
      {7, kDown, 19, -1, "Down from text past every button's extent"},
      {1, kRight, 0, 2, "Right along a row of check boxes"},
      {2, kLeft, 0, 1, "Left along a row of check boxes"},
      {2, kRight, 0, -1, "nothing to the right in the group"},
      {8, kRight, 0, 9, "Right along a row of buttons"},
      {6, kRight, 0, -1, "a number alone in its group"},
      {0, kLeft, 3, -1, "Left in a text field is the editor's"},
      {5, kHome, 0, 3, "Home: the group's first radio"},
      {3, kEnd, 0, 5, "End: the group's last radio"},
      {3, kHome, 0, -1, "Home on the first radio"},
      {1, kHome, 0, -1, "Home on a check box"},
      {5, kCtrlHome, 0, 0, "Ctrl+Home: the first field"},
      {0, kCtrlHome, 0, -1, "Ctrl+Home on the first field"},
      {0, kCtrlEnd, 0, 10, "Ctrl+End: the last field"},
      {10, kCtrlEnd, 0, -1, "Ctrl+End on the last field"},
      {0, 'a', 0, -1, "any other key"},
  };
  expect_moves(moves);
  struct Ending {
    std::uint16_t key;
    int result;
  } endings[] = {{kEnter, -1}, {kPadEnter, -1}, {kEsc, -2}};
  // Enter and Esc give no target but end the form through result, -1 to accept and -2 to cancel,
  // and do so alike on a text, a radio and a button.
  for (const Ending& e : endings) {
    for (int field : {0, 4, 8}) {
      int result = 0;
      EXPECT_EQ(target(field, e.key, 0, result), -1);
      EXPECT_EQ(result, e.result) << e.key << " on " << field;
    }
  }
}

// Tab, Home and Ctrl+End pass over a disabled field to the next one they can use. Left and Down do
// not search on: below Name's first column lies the disabled Keep, so the focus stays.
TEST_F(FormNavigationTest, DisabledFieldsAreSkipped) {
  auto& fields = bramble::find_form(form)->fields;
  fields[1].flags |= WFORM_DISABLED;
  fields[3].flags |= WFORM_DISABLED;
  fields[10].flags |= WFORM_DISABLED;
  const Move moves[] = {
      {0, kTab, 0, 2, "Tab over a disabled check box"},
      {9, kTab, 0, 0, "Tab past the disabled last field wraps"},
      {0, kShiftTab, 0, 9, "Shift+Tab wraps to the last enabled field"},
      {2, kLeft, 0, -1, "Left onto a disabled check box: no move"},
      {5, kHome, 0, 4, "Home: the first enabled radio"},
      {0, kCtrlEnd, 0, 9, "Ctrl+End: the last enabled field"},
      {0, kDown, 0, -1, "Down from text: the field under the cursor is disabled"},
  };
  expect_moves(moves);
}

TEST_F(FormNavigationTest, EveryWayIntoAGroupLandsOnItsChosenMember) {
  // The form holds the address of cancel, so setting it after the definition is enough to make
  // field 9 the chosen button.
  cancel = 1;  // the Cancel button was chosen in an earlier run
  const Move moves[] = {
      {7, kTab, 0, 9, "Tab into the buttons"},
      {0, kShiftTab, 0, 10, "Shift+Tab wraps to the last field"},
      {10, kShiftTab, 0, 9, "Shift+Tab into the buttons from behind"},
      {7, kDown, 0, 9, "Down from text onto the Ok button"},
      {0, kCtrlEnd, 0, 10, "Ctrl+End"},
      {6, kShiftTab, 0, 4, "Shift+Tab into the radios"},
  };
  expect_moves(moves);
}

// The sort dialog's shape: a group of seven radios and two buttons. Tab from the last button
// wraps into the radios, Shift+Tab from the first comes back into them: neither changes the
// choice.
TEST_F(FormNavigationTest, TabAroundSevenRadiosKeepsTheChoice) {
  WFORMRELEASE(form, 0);
  form = WFORMDEFINE(window);
  // The set radio is neither first nor last, so landing on an end of the group instead of on the
  // chosen member would change the array.
  std::uint16_t order[7] = {0, 0, 0, 0, 1, 0, 0};
  std::uint16_t sort_ok = 1, sort_cancel = 0;
  for (int i = 0; i < 7; ++i) WFORMRADIO(form, 0, i, "by", &order[i], -1, 0);
  WFORMBUTTON(form, 0, 8, "[ Ok ]", &sort_ok, nullptr, -1, 0);
  WFORMBUTTON(form, 10, 8, "[ Cancel ]", &sort_cancel, nullptr, -1, 0);
  // Expected path from radio 4: Tab to Ok (7), Tab wraps to 4, Shift+Tab wraps to 7, Shift+Tab
  // back to 4, Ctrl+Home stays in the group on 4, Ctrl+End to 7, Shift+Tab to 4, and Enter
  // accepts.
  press({kTab, kTab, kShiftTab, kShiftTab, kCtrlHome, kCtrlEnd, kShiftTab, kEnter});
  EXPECT_EQ(WFORMGET(form), 0);
  EXPECT_EQ(std::vector<std::uint16_t>(order, order + 7),
            (std::vector<std::uint16_t>{0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(sort_ok, 1);
  EXPECT_EQ(sort_cancel, 0);
}

}  // namespace
