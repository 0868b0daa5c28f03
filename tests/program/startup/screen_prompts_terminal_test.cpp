// The error box and the question box as a user sees them: a small program on the main screen
// runs in a pseudo-terminal and its screen is read back through a terminal emulator.
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"

namespace {

using test_terminal::PtyTerminal;

// Palette indexes as the terminal reads them.
constexpr int kBlack = 0, kRed = 1, kCyan = 6, kGrey = 7, kBrightWhite = 15;

// `count` cells of a row from `col`, as UTF-8.
std::string cells(const PtyTerminal& term, int row, int col, int count) {
  std::string text;
  for (int c = col; c < col + count; ++c) text += term.cell(row, c).text;
  return text;
}

TEST(ScreenPromptsTerminal, ErrorBoxThenQuestionAnswers) {
  PtyTerminal term;
  ASSERT_TRUE(term.start("screen_prompts_demo"));
  ASSERT_TRUE(term.wait_for_text("Error massage")) << term.dump();

  // The error box: rows 7 to 13, columns 4 to 74 of the 80 x 25 screen, two lines centred on
  // client rows 1 and 3, the path shortened to 40 characters.
  EXPECT_EQ(cells(term, 7, 4, 1), "╔");
  EXPECT_EQ(cells(term, 7, 31, 17), "═ Error massage ═");
  EXPECT_EQ(cells(term, 7, 74, 1), "╗");
  EXPECT_EQ(cells(term, 8, 4, 71), "║" + std::string(69, ' ') + "║");
  EXPECT_EQ(cells(term, 9, 4, 71),
            "║   Error structure in '/.../inbound/unpacked/today/0000fff0.pkt'     ║");
  EXPECT_EQ(cells(term, 10, 4, 71), "║" + std::string(69, ' ') + "║");
  EXPECT_EQ(cells(term, 11, 4, 71),
            "║              Incomplete pkt. Rest of packet ignored.                ║");
  EXPECT_EQ(cells(term, 12, 4, 71), "║" + std::string(69, ' ') + "║");
  EXPECT_EQ(cells(term, 13, 50, 25), "══ Press any key ... ═══╝");
  test_terminal::CellInfo text = term.cell(9, 8);
  EXPECT_EQ(text.text, "E");
  EXPECT_EQ(text.fg, kBrightWhite);
  EXPECT_EQ(text.bg, kRed);
  // The drop shadow darkens what lies below the box.
  EXPECT_EQ(term.cell(14, 10).fg, 8);

  term.unichar(U'x');
  ASSERT_TRUE(term.wait_for_text("[ Cancel ]")) << term.dump();
  EXPECT_EQ(term.row_text(9).find("Error"), std::string::npos);
  EXPECT_EQ(cells(term, 7, 15, 2), "╒═");
  EXPECT_EQ(cells(term, 7, 65, 1), "╕");
  EXPECT_EQ(cells(term, 8, 15, 51), "│                Selected 1 file.                 │");
  EXPECT_EQ(cells(term, 9, 15, 51), "│                    Delete?                      │");
  EXPECT_EQ(cells(term, 10, 15, 3), "├──");
  EXPECT_EQ(cells(term, 10, 63, 3), "──┤");
  EXPECT_EQ(cells(term, 11, 15, 51), "│              [ Ok ]   [ Cancel ]                │");
  // "[ Ok ]" is highlighted, "[ Cancel ]" is not.
  EXPECT_EQ(term.cell(11, 30).bg, kCyan);
  EXPECT_EQ(term.cell(11, 30).fg, kBlack);
  EXPECT_EQ(term.cell(11, 39).bg, kGrey);
  // The key bar is blank while the question waits.
  EXPECT_EQ(term.row_text(24),
            "1       2       3       4       5       6       7       8       9       10");

  struct Step {
    std::vector<VTermKey> keys;
    char32_t typed;
    const char* answer;
  };
  const Step steps[] = {
      {{VTERM_KEY_ENTER}, 0, "Answer 1: 0"},
      {{}, U'y', "Answer 2: 0"},
      {{}, U'N', "Answer 3: 1"},
      {{VTERM_KEY_RIGHT, VTERM_KEY_ENTER}, 0, "Answer 4: 1"},
      {{VTERM_KEY_LEFT, VTERM_KEY_ENTER}, 0, "Answer 5: 1"},
      {{VTERM_KEY_ESCAPE}, 0, "Answer 6: -6"},
      {{VTERM_KEY_RIGHT, VTERM_KEY_RIGHT, VTERM_KEY_ENTER}, 0, "Answer 7: 0"},
      {{}, U'n', "Answer 8: 1"},
  };
  for (const Step& step : steps) {
    for (VTermKey key : step.keys) term.key(key);
    if (step.typed) term.unichar(step.typed);
    ASSERT_TRUE(term.wait_for_text(step.answer)) << step.answer << "\n" << term.dump();
  }
  ASSERT_TRUE(term.wait_for_text("Done")) << term.dump();
  term.unichar(U'q');
  test_terminal::ExitStatus status = term.wait_exit();
  EXPECT_TRUE(status.ended);
  EXPECT_EQ(status.code, 0);
  EXPECT_FALSE(term.alt_screen());
}

TEST(ScreenPromptsTerminal, CancelHighlightFollowsTheArrows) {
  PtyTerminal term;
  ASSERT_TRUE(term.start("screen_prompts_demo"));
  ASSERT_TRUE(term.wait_for_text("Error massage")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("[ Cancel ]")) << term.dump();
  term.key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(term.wait_until([&] { return term.cell(11, 39).bg == kCyan; })) << term.dump();
  EXPECT_EQ(term.cell(11, 30).bg, kGrey);
  term.key(VTERM_KEY_LEFT);
  ASSERT_TRUE(term.wait_until([&] { return term.cell(11, 30).bg == kCyan; })) << term.dump();
  EXPECT_EQ(term.cell(11, 39).bg, kGrey);
  term.kill_child();
}

}  // namespace
