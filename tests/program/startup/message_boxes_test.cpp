// The error box, the question box and the help viewer on the in-memory display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/user_prompts.h"
#include "bramble.h"
#include "screen/help_viewer.h"
#include "screen/main_screen.h"
#include "screen/message_boxes.h"
#include "screen_fixture.h"

namespace satchel {
namespace {

// Drives the modal boxes, the scanning window and the help viewer with scripted keys and compares
// what they draw with the expected rows. A box is gone by the time its call returns, so the tests
// read the display from keyboard.before_read, a hook that runs while the box waits for a key. Keys
// therefore have to be queued, and the hook set, before the box is opened. BoxTest builds the main
// screen and installs its prompts for each test, and HelpTest adds a help file on disk.
constexpr std::uint16_t kLeft = 0x4B00, kRight = 0x4D00, kEnter = 13, kEsc = 27, kPgDn = 0x5100,
                        kEnd = 0x4F00;

class BoxTest : public test_screen::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Config config;
    // One attribute for every colour: these tests compare characters, not colours.
    for (std::size_t i = 0; i < config.colours.size(); ++i) config.colours[i] = 0x17;
    build_main_screen(config, true);
    // Comes after the build, because the prompts draw in windows of the main screen.
    install_screen_prompts();
  }
  void TearDown() override {
    // The screen's prompts are dropped first, before the base class takes down what they draw on.
    set_user_prompts(nullptr);
    ScreenTest::TearDown();
  }
  // The error box's five client rows (screen rows 8 to 12, columns 5 to 73) while it waits.
  std::vector<std::string> error_rows_for(const std::string& text) {
    // Shows the text in the error box and returns what its rows held at the moment the box waited.
    // The queued 'x' then closes it.
    std::vector<std::string> rows;
    keyboard.before_read = [&] {
      for (int r = 8; r <= 12; ++r) rows.push_back(row_text(r, 5, 69));
    };
    press({'x'});
    show_error_box(text);
    // The hook refers to the local rows, so it must not outlive this call.
    keyboard.before_read = nullptr;
    return rows;
  }
  // Builds the row expected for a centred line: 18 characters get (68 - 18) / 2 = 25 blanks before
  // them. The length is made an int because a full row of 69 gives -1 / 2 = 0, where unsigned
  // arithmetic would wrap to a huge count.
  static std::string centred(const std::string& text) {
    // WCPUTS centres in w = 68: (68 - n) / 2 blanks before the text.
    std::string row(static_cast<std::size_t>((68 - static_cast<int>(text.size())) / 2), ' ');
    row += text;
    row.resize(69, ' ');
    return row;
  }
};

TEST_F(BoxTest, ErrorLinesAndRows) {
  EXPECT_EQ(error_box_lines("one", 69), std::vector<std::string>{"one"});
  // A line break at the end adds no empty line, while an empty line in the middle is kept.
  EXPECT_EQ(error_box_lines("a\nb\n", 69), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(error_box_lines("a\n\nb", 69), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(error_box_lines(std::string(70, 'x'), 69),
            (std::vector<std::string>{std::string(69, 'x'), "x"}));
  // A line of exactly the width followed by '\n' takes one row, not two.
  EXPECT_EQ(error_box_lines(std::string(69, 'x') + "\ny", 69),
            (std::vector<std::string>{std::string(69, 'x'), "y"}));
  // The first row and the step for a number of lines in the five rows of the box: two lines go to
  // rows 1 and 3, with a blank row between them. From five lines on, the text starts at row 0.
  struct Case {
    int count, first, step;
  };
  for (Case c :
       {Case{1, 2, 1}, Case{2, 1, 2}, Case{3, 1, 1}, Case{4, 1, 1}, Case{5, 0, 1}, Case{7, 0, 1}}) {
    // Starting from -1 makes a value that the call leaves unset fail the comparison.
    int first = -1, step = -1;
    error_box_rows(c.count, first, step);
    EXPECT_EQ(first, c.first) << c.count;
    EXPECT_EQ(step, c.step) << c.count;
  }
}

TEST_F(BoxTest, ErrorBoxLayoutForOneToFiveLines) {
  const std::string blank(69, ' ');
  EXPECT_EQ(error_rows_for("Not enough memory."),
            (std::vector<std::string>{blank, blank, centred("Not enough memory."), blank, blank}));
  EXPECT_EQ(error_rows_for("Error structure in 'in.pkt'\nIncomplete pkt. Rest of packet ignored."),
            (std::vector<std::string>{blank, centred("Error structure in 'in.pkt'"), blank,
                                      centred("Incomplete pkt. Rest of packet ignored."), blank}));
  EXPECT_EQ(error_rows_for("1\n2\n3"),
            (std::vector<std::string>{blank, centred("1"), centred("2"), centred("3"), blank}));
  EXPECT_EQ(
      error_rows_for("1\n2\n3\n4"),
      (std::vector<std::string>{blank, centred("1"), centred("2"), centred("3"), centred("4")}));
  EXPECT_EQ(error_rows_for("1\n2\n3\n4\n5"),
            (std::vector<std::string>{centred("1"), centred("2"), centred("3"), centred("4"),
                                      centred("5")}));
  // The box is gone again after the key.
  EXPECT_EQ(row_text(8, 5, 10), std::string(10, ' '));
}

TEST_F(BoxTest, LongErrorLineContinuesOnTheNextRow) {
  std::string text = "Unpacker return code: 2\nCommand: '" + std::string(80, 'c') + "'";
  std::vector<std::string> rows = error_rows_for(text);
  // Three lines: rows 1, 2 and 3. A full-width line starts at column 0.
  EXPECT_EQ(rows[1], centred("Unpacker return code: 2"));
  // The command line has 10 + 80 + 1 = 91 characters: the first 69 fill this row, 10 of them
  // before the c's, and the other 22 go to the next.
  EXPECT_EQ(rows[2], "Command: '" + std::string(59, 'c'));
  EXPECT_EQ(rows[3], centred(std::string(21, 'c') + "'"));
}

TEST_F(BoxTest, ShowErrorGoesThroughTheInstalledBox) {
  std::vector<std::string> rows;
  keyboard.before_read = [&] { rows.push_back(row_text(10, 5, 69)); };
  press({kEnter});
  show_error("Can't open file '%s'", "/tmp/x.pkt");
  // Exactly one entry means that the box read exactly one key.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], centred("Can't open file '/tmp/x.pkt'"));
  EXPECT_EQ(row_text(13, 52, 19), std::string(19, ' '));  // box deactivated
}

TEST_F(BoxTest, QuestionBoxAnswers) {
  struct Case {
    std::vector<std::uint16_t> keys;
    int answer;
  };
  // Ok answers 0, Cancel 1 and Esc -6. Letters answer at once, without Enter. With two buttons,
  // Left from Ok goes round to Cancel, and Right twice comes back to Ok. The last key, 0xE00D, has
  // Enter's 13 in its low byte and answers as Enter does.
  const Case cases[] = {
      {{kEnter}, 0},        {{'y'}, 0},
      {{'Y'}, 0},           {{'n'}, 1},
      {{'N'}, 1},           {{kRight, kEnter}, 1},
      {{kLeft, kEnter}, 1}, {{kRight, kRight, kEnter}, 0},
      {{kEsc}, -6},         {{kRight, kEsc}, -6},
      {{0xE00D}, 0},
  };
  for (const auto& c : cases) {
    for (auto k : c.keys) press({k});
    EXPECT_EQ(ask_question("Selected 1 file.", "Delete?"), c.answer) << c.keys.size();
  }
}

TEST_F(BoxTest, QuestionBoxLayout) {
  WACTIVE(main_screen().key_bar.handle);
  // Labels are put on the key bar first, so that finding it blank during the question shows that
  // the box cleared them.
  show_key_bar(message_list_keys);
  std::vector<std::string> rows;
  std::uint8_t left_join = 0, right_join = 0;
  std::string key_bar;
  keyboard.before_read = [&] {
    for (int r = 8; r <= 11; ++r) rows.push_back(row_text(r, 16, 49));
    left_join = display.ch(10, 15);
    right_join = display.ch(10, 65);
    key_bar = row_text(24);
  };
  press({kEsc});
  show_question_box("Selected 2 files.", "Delete?");
  ASSERT_EQ(rows.size(), 4u);
  // The inside is 49 wide and texts are centred in 48: 17 characters start at 15, the 7 of the
  // next line at 20 and the 19 of the buttons at 14.
  EXPECT_EQ(rows[0].substr(15, 17), "Selected 2 files.");
  EXPECT_EQ(rows[1].substr(20, 7), "Delete?");
  EXPECT_EQ(rows[2], std::string(49, '\xC4'));
  EXPECT_EQ(left_join, 0xC3);  // the rule joins both frames
  EXPECT_EQ(right_join, 0xB4);
  EXPECT_EQ(rows[3].substr(14, 19), "[ Ok ]   [ Cancel ]");
  EXPECT_EQ(key_bar,
            "1       2       3       4       5       6       7       8       "
            "9       10      ");
}

TEST_F(BoxTest, ScanningWindowCountsInStepsOfFive) {
  UserPrompts& prompts = user_prompts();
  prompts.scan_begin();
  EXPECT_EQ(row_text(10, 24, 33), "        Scanning:                ");
  // A count of 0 is shown as 1, and the 3 after it changes nothing on the display; 10 is the next
  // count drawn.
  prompts.scan_progress(0);
  EXPECT_EQ(row_text(10, 24 + 19, 4), "   1");
  prompts.scan_progress(3);
  EXPECT_EQ(row_text(10, 24 + 19, 4), "   1");
  prompts.scan_progress(10);
  EXPECT_EQ(row_text(10, 24 + 19, 4), "  10");
  prompts.scan_end();
  EXPECT_EQ(row_text(10, 24, 33), std::string(33, ' '));
}

TEST_F(BoxTest, ScanningWindowShowsTheFirstAndTheFinalCount) {
  UserPrompts& prompts = user_prompts();
  prompts.scan_begin();
  prompts.scan_progress(1);  // the reader's first message
  EXPECT_EQ(row_text(10, 24 + 19, 4), "   1");
  // The total is drawn as it is, although 7 is no multiple of five.
  prompts.scan_total(7);
  EXPECT_EQ(row_text(10, 24 + 19, 4), "   7");
  prompts.scan_end();
}

TEST_F(BoxTest, ScanningWindowPacesALongRunOfCounts) {
  UserPrompts& prompts = user_prompts();
  prompts.scan_begin();
  display.clear_record();
  prompts.scan_total(1);
  // One drawing may take several show calls, so their number is measured here and used as the
  // divisor below; the check that it is not 0 guards that division.
  const std::size_t shows_per_draw = display.show_calls();
  ASSERT_GT(shows_per_draw, 0u);
  display.clear_record();
  const auto start = std::chrono::steady_clock::now();
  // 20000 counts, each a multiple of five, so the step rule alone would let every one through and
  // only the pacing can hold them back. A run of 0.1 seconds may draw 5 + 3 = 8 times.
  for (unsigned count = 5; count <= 100000; count += 5) prompts.scan_progress(count);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A burst of a few, then a few dozen a second however fast the counts come.
  EXPECT_LE(display.show_calls() / shows_per_draw, 5 + static_cast<std::size_t>(seconds * 30));
  // The final count has to appear even right after a burst.
  prompts.scan_total(100003);
  EXPECT_EQ(row_text(10, 24 + 19, 6), "100003");
  prompts.scan_end();
}

TEST_F(BoxTest, ClosingTheScreenGivesPromptsBackToTheConsole) {
  EXPECT_NE(&user_prompts(), nullptr);
  // The address is kept before closing, to show that user_prompts() then returns another object.
  UserPrompts* screen = &user_prompts();
  close_main_screen();
  EXPECT_NE(&user_prompts(), screen);
}

class HelpTest : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    // A file of each test's own: ctest runs the tests of this fixture side by side, and each
    // removes its file at the end.
    path = testing::TempDir() + "help_test_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + ".hlp";
    std::ofstream out(path, std::ios::binary);
    // The first line, which starts with a blank, stands before any topic. A topic opens with its
    // name and title at the start of a line, its text lines begin with a blank, and End closes it
    // in either case.
    out << " comment\nShort  A short one\n line one\nEnd\nLong Forty lines\n";
    for (int i = 0; i < 40; ++i) out << " line " << i << "\n";
    out << "end\n";
  }
  void TearDown() override {
    std::remove(path.c_str());
    BoxTest::TearDown();
  }
  std::string path;
};

TEST_F(HelpTest, LongTopicScrollsInItsWindow) {
  std::vector<std::vector<std::string>> pages;
  // Each key read adds one page, so the three keys give the views at the start, after PgDn and
  // after End.
  keyboard.before_read = [&] {
    std::vector<std::string> page;
    for (int r = 3; r <= 21; ++r) page.push_back(row_text(r, 5, 70));
    pages.push_back(page);
  };
  press({kPgDn, kEnd, kEsc});
  // The file spells the topic "Long": names are matched without regard to case.
  EXPECT_EQ(show_help_file(path, "LONG"), 0);
  ASSERT_EQ(pages.size(), 3u);
  // Window (5, 3) - (74, 21): 19 rows, 17 lines visible, titled " Forty lines ".
  EXPECT_EQ(pages[0][0].substr(0, 2), "\xDA\xC4");
  EXPECT_EQ(pages[0][0].substr(29, 13), " Forty lines ");  // from 70 / 2 - 13 / 2
  EXPECT_EQ(pages[0][0].substr(69, 1), "\xB7");
  EXPECT_EQ(pages[0][1].substr(1, 8), " line 0 ");
  EXPECT_EQ(pages[0][17].substr(1, 9), " line 16 ");
  EXPECT_EQ(pages[0][18].substr(0, 2), "\xD4\xCD");
  EXPECT_EQ(pages[1][1].substr(1, 9), " line 16 ");  // a page on, one line of overlap
  EXPECT_EQ(pages[2][17].substr(1, 9), " line 39 ");
  // At the end the last 17 of 40 lines are visible, so the first is 40 - 17 = 23.
  EXPECT_EQ(pages[2][1].substr(1, 9), " line 23 ");
  // Closed again.
  EXPECT_EQ(row_text(3, 5, 2), "  ");
}

TEST_F(HelpTest, ShortTopicWindowAndMissingTopicOrFile) {
  std::vector<std::string> rows;
  keyboard.before_read = [&] {
    // Rows 10 and 14 lie just outside the expected window; the blank row 10 shows that it starts
    // no higher than 11.
    for (int r = 10; r <= 14; ++r) rows.push_back(row_text(r, 5, 70));
  };
  press({kEnter});
  EXPECT_EQ(show_help_file(path, "short"), 0);
  // One line: d = 0, window rows 11 to 13.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].substr(0, 2), "  ");
  EXPECT_EQ(rows[1].substr(0, 2), "\xDA\xC4");
  EXPECT_EQ(rows[2].substr(1, 10), " line one ");
  EXPECT_EQ(rows[3].substr(0, 2), "\xD4\xCD");
  keyboard.before_read = nullptr;
  EXPECT_EQ(show_help_file(path, "Missing"), 0);  // nothing shown, no key read
  // A missing topic counts as success, but a file that cannot be found gives the error code 110.
  EXPECT_EQ(show_help_file(path + ".none", "Short"), 110);
}

}  // namespace
}  // namespace satchel
