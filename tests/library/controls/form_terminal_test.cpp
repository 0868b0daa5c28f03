// The form probe in a pseudo-terminal: a form with one field of each kind edited with the keys
// a user types, read back through the terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pty_terminal.h"

namespace {

using std::chrono::milliseconds;
using test_terminal::PtyTerminal;

constexpr milliseconds kDeadline(20000);
// Screen places of the probe's fields (its window's client area starts at column 11, row 4).
constexpr int kNameRow = 5, kValueCol = 23, kPasswordRow = 8, kLabelCol = 13, kButtonRow = 14,
              kOkCol = 25, kCancelCol = 35, kStatusRow = 23, kValuesRow = 24;
// Palette indexes: values black on grey, the chosen button on green, disabled dark grey.
constexpr int kGreen = 2, kGrey = 7, kDarkGrey = 8;

class FormTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(term.start("form_probe"));
    ASSERT_TRUE(term.wait_for_text("Editing", kDeadline)) << term.dump();
  }
  bool shows(int row, const std::string& text) {
    return term.wait_until([&] { return term.row_text(row).find(text) != std::string::npos; },
                           kDeadline);
  }
  // The result row, and the row of the texts when `values` is given.
  bool reported(const std::string& result, const std::string& values = "") {
    return term.wait_until(
        [&] {
          return term.row_text(kStatusRow).rfind(result, 0) == 0 &&
                 term.row_text(kValuesRow).rfind(values, 0) == 0;
        },
        kDeadline);
  }
  bool background(int row, int col, int colour) {
    return term.wait_until([&] { return term.cell(row, col).bg == colour; }, kDeadline);
  }
  PtyTerminal term;
};

TEST_F(FormTerminal, FreshTextIsTypedOver) {
  EXPECT_TRUE(background(kNameRow, kValueCol, kGreen)) << term.dump();  // fresh: highlighted
  EXPECT_EQ(term.cell(kNameRow, kValueCol + 5).bg, kGrey);              // the padding is not
  term.type("Fido");
  ASSERT_TRUE(shows(kNameRow, "Name:     Fido ")) << term.dump();
  EXPECT_EQ(term.row_text(kNameRow).find("Sysop"), std::string::npos);
  EXPECT_EQ(term.cell(kNameRow, kValueCol).bg, kGrey);
  EXPECT_TRUE(term.wait_until([&] { return term.cursor().col == kValueCol + 4; }, kDeadline));
  EXPECT_EQ(term.cursor().row, kNameRow);
  term.key(VTERM_KEY_ENTER);
  EXPECT_TRUE(reported("Result 0 kind=1", "name=[Fido] password=[] use=0")) << term.dump();
  term.type("q");
  EXPECT_EQ(term.wait_exit(kDeadline).code, 0);
}

TEST_F(FormTerminal, EveryKindEditedAndAccepted) {
  EXPECT_EQ(term.cell(kPasswordRow, kLabelCol).fg, kDarkGrey);  // disabled until checked
  term.key(VTERM_KEY_LEFT);
  term.type("!");
  ASSERT_TRUE(shows(kNameRow, "Syso!p")) << term.dump();
  term.key(VTERM_KEY_TAB);
  term.type(" ");
  ASSERT_TRUE(term.wait_until([&] { return term.cell(kPasswordRow, kLabelCol).fg != kDarkGrey; },
                              kDeadline))
      << term.dump();
  term.key(VTERM_KEY_TAB);
  term.type("a");
  term.key(VTERM_KEY_KP_DIVIDE);
  term.type("b");
  ASSERT_TRUE(shows(kPasswordRow, "Password: a/b")) << term.dump();
  term.key(VTERM_KEY_TAB);  // into the radios, on the set one
  term.key(VTERM_KEY_DOWN);
  term.key(VTERM_KEY_TAB);
  term.key(VTERM_KEY_UP);
  term.key(VTERM_KEY_TAB);
  term.key(VTERM_KEY_DOWN);
  term.key(VTERM_KEY_TAB);
  ASSERT_TRUE(background(kButtonRow, kOkCol, kGreen)) << term.dump();
  term.key(VTERM_KEY_ENTER);
  EXPECT_TRUE(reported("Result 0 kind=2 zone=3 mode=[Hold] ok=1 cancel=0",
                       "name=[Syso!p] password=[a/b] use=1"))
      << term.dump();
  EXPECT_TRUE(shows(11, "(*) Echomail")) << term.dump();
  EXPECT_TRUE(shows(10, "Zone: 00003")) << term.dump();
}

TEST_F(FormTerminal, EscPutsEveryValueBack) {
  term.type("New");
  term.key(VTERM_KEY_TAB);
  term.type(" ");
  term.key(VTERM_KEY_TAB);
  term.type("pw");
  term.key(VTERM_KEY_TAB);
  term.key(VTERM_KEY_DOWN);
  ASSERT_TRUE(shows(11, "(*) Echomail")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(reported("Result -6 kind=1 zone=2 mode=[Crash] ok=0 cancel=0",
                       "name=[Sysop] password=[] use=0"))
      << term.dump();
  EXPECT_TRUE(shows(kNameRow, "Name:     Sysop ")) << term.dump();
  EXPECT_TRUE(shows(10, "(*) Netmail")) << term.dump();
  EXPECT_EQ(term.cell(kPasswordRow, kLabelCol).fg, kDarkGrey);
}

TEST_F(FormTerminal, ButtonsAreReachedByShiftTabAndCtrlEnd) {
  // Shift+Tab from the first field wraps to the Cancel button, which cancels the form.
  term.key(VTERM_KEY_TAB, VTERM_MOD_SHIFT);
  ASSERT_TRUE(background(kButtonRow, kCancelCol, kGreen)) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(reported("Result -6")) << term.dump();
  term.type("r");
  ASSERT_TRUE(reported("Editing")) << term.dump();
  term.key(VTERM_KEY_END, VTERM_MOD_CTRL);
  ASSERT_TRUE(background(kButtonRow, kCancelCol, kGreen)) << term.dump();
  term.key(VTERM_KEY_LEFT);
  ASSERT_TRUE(background(kButtonRow, kOkCol, kGreen)) << term.dump();
  term.key(VTERM_KEY_ENTER);
  EXPECT_TRUE(reported("Result 0 kind=1 zone=2 mode=[Crash] ok=1 cancel=0", "name=[Sysop]"))
      << term.dump();
  term.type("q");
  EXPECT_EQ(term.wait_exit(kDeadline).code, 0);
}

}  // namespace
