// Browsing a packet as a user meets it: the real satchel in a pseudo-terminal, its screen
// read back through a terminal emulator, over packets built in the test.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;
using test_terminal::PtyTerminal;

// Palette index of a PC colour (0-15) as the terminal reads it.
int pc(int colour) {
  // A PC colour has blue in bit 0 and red in bit 2, the terminal's palette the other way round, so
  // the table swaps them: 1 becomes 4 and 6 becomes 3. Bit 3, bright, is kept: 0x0E gives 3 + 8 =
  // 11.
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[colour & 7] + (colour & 8);
}

// Cuts a long text as well as filling a short one. It counts bytes, so it gives a width in cells
// just for ASCII.
std::string pad(const std::string& text, std::size_t width) {
  std::string result = text.substr(0, width);
  result.resize(width, ' ');
  return result;
}

// `count` cells of a row from `col`, as UTF-8.
std::string cells(const PtyTerminal& term, int row, int col, int count) {
  // Counts cells and not bytes, which matters on the frames, where one line-drawing character
  // takes three bytes of UTF-8.
  std::string text;
  for (int c = col; c < col + count; ++c) text += term.cell(row, c).text;
  return text;
}

// Builds a row as an 80-column list shows it. The prefix takes 8 cells, so the sender starts in
// column 8, the receiver in 8 + 25 + 1 = 34 and the third field in 60. The colour checks look at
// column 8 for this reason.
std::string list_row(int number, char mark, const std::string& from, const std::string& to,
                     const std::string& third) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%5d %c ", number, mark);
  std::string row = prefix + pad(from, 25) + " " + pad(to, 25) + " " + third;
  return row;
}

std::vector<std::string> numbered_lines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    char text[16];
    // Two digits keep every line equally long, and the number tells a scroll test which line
    // stands at the top.
    std::snprintf(text, sizeof text, "Line %02d", i);
    lines.push_back(text);
  }
  return lines;
}

// Three messages: echomail with quoting and a 100-letter line, netmail with attributes, and
// echomail long enough to page (68 display lines).
PacketPlan three_messages() {
  PacketPlan plan;
  // The point and the password belong to the packet header; the tests expect them as "2:5020/2.7"
  // and "SECRET" in the list's heading.
  plan.header.dest_point = 7;
  plan.header.password = "SECRET";
  MessageFields first;
  first.from = "Sysop";
  first.to = "All";
  first.subject = "First message";
  first.text = test_packets::echomail_text(
      "FIDO.TEST", "2:5020/1 00000001",
      {"Hello All!", "", " JD> quoted text", std::string(100, 'x')}, "2:5020/1");
  MessageFields second;
  second.from = "John Smith";
  second.to = "Jane Doe";
  second.subject = "Netmail here";
  // Bits 0 and 8, which the viewer's frame shows as "Pvt Loc".
  second.attributes = 0x0101;
  // There is no AREA line, so this text is taken as netmail.
  second.text = test_packets::text_of(
      {"\x01INTL 2:5020/2 2:5020/1", "\x01MSGID: 2:5020/1 00000002", "Hi Jane,", "Body."});
  MessageFields third;
  third.from = "Long Writer";
  third.to = "All";
  third.subject = "A long message";
  third.text =
      test_packets::echomail_text("FIDO.LONG", "2:5020/1 00000003", numbered_lines(60), "2:5020/1");
  plan.messages = {first, second, third};
  return plan;
}

// Each test writes a packet, starts the program and then alternates keys with waits. The screen is
// filled by another process, so a key must be followed by a wait for something it changes, or by
// `settle` when it should change nothing, before the screen is compared.
class BrowseTerminal : public ::testing::Test {
 protected:
  std::string write_packet(const PacketPlan& plan, const std::string& name = "mail.pkt") {
    std::string path = dir.file(name);
    test_files::write_file(path, test_packets::build_packet(plan));
    return path;
  }

  // Starts satchel on the packet without a configuration file and waits for the list.
  void open(const PacketPlan& plan, std::vector<std::string> switches = {}) {
    path = write_packet(plan);
    std::vector<std::string> args = {path, "-c"};
    args.insert(args.end(), switches.begin(), switches.end());
    ASSERT_TRUE(term.start("satchel", args));
    ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  }

  // Waits until the screen shows `text` on `row` (trailing blanks dropped).
  bool row_is(int row, const std::string& text) {
    return term.wait_until([&] { return term.row_text(row) == text; });
  }
  // Looks for "2 - 3  (mail.pkt)" on the viewer's second row, so it works just for packets written
  // under the default name. Tests use it to learn that a message has been drawn.
  bool viewer_at(int index, int count) {
    std::string text = std::to_string(index) + " - " + std::to_string(count) + "  (mail.pkt)";
    return term.wait_until([&] { return term.row_text(1).find(text) != std::string::npos; });
  }
  void press(VTermKey key) { term.key(key); }
  // Gives the program time to act on keys that are to change nothing.
  void settle() { term.pump(std::chrono::milliseconds(150)); }

  // The exit must be awaited first, since the terminal settings and the main screen are restored
  // on the way out.
  void expect_clean_exit(int code = 0) {
    test_terminal::ExitStatus status = term.wait_exit();
    EXPECT_TRUE(status.ended);
    EXPECT_EQ(status.code, code);
    EXPECT_TRUE(term.settings_restored());
    EXPECT_FALSE(term.alt_screen());
  }

  // Declared before `term` and therefore destroyed after it, so the directory outlives the
  // terminal object that works on its files.
  test_files::TempDir dir;
  PtyTerminal term;
  std::string path;
};

TEST_F(BrowseTerminal, ListShowsHeaderRowsSubjectAndQuickView) {
  open(three_messages());
  // The label of 14 cells, 32 for the address and one blank put the right-hand label in column 47.
  EXPECT_EQ(term.row_text(1),
            " Packet from: " + pad("2:5020/1", 32) + " Data/Time: 16 Dec 2026  07:30:05");
  EXPECT_EQ(term.row_text(2), " Packet to  : " + pad("2:5020/2.7", 32) + " Password : SECRET");
  EXPECT_EQ(term.row_text(4), list_row(1, ' ', "Sysop", "All", "FIDO.TEST"));
  EXPECT_EQ(term.row_text(5), list_row(2, ' ', "John Smith", "Jane Doe", "<Netmail>"));
  EXPECT_EQ(term.row_text(6), list_row(3, ' ', "Long Writer", "All", "FIDO.LONG"));
  EXPECT_EQ(term.row_text(7), "");
  EXPECT_EQ(term.row_text(17), " Subj: First message");
  // The quick view: the first text lines, each in its kind's colour.
  EXPECT_EQ(term.row_text(19), "Hello All!");
  EXPECT_EQ(term.row_text(20), " JD> quoted text");
  // The quick view cuts the 100-letter line at the screen's 80 columns and goes on with the next
  // line; the viewer wraps it instead.
  EXPECT_EQ(term.row_text(21), std::string(80, 'x'));
  EXPECT_EQ(term.row_text(22), "--- Satchel test");
  EXPECT_EQ(term.cell(19, 0).fg, pc(0x0F));
  // Column 1, because the quoted line begins with a blank.
  EXPECT_EQ(term.cell(20, 1).fg, pc(0x0E));
  EXPECT_EQ(term.cell(22, 0).fg, pc(0x02));
  EXPECT_EQ(term.row_text(24).substr(0, 24), "1Help   2Save   3Load   ");
  // The current row is highlighted, the others are not.
  EXPECT_EQ(term.cell(4, 8).bg, pc(0x3));
  // The cursor row has background 3, the others background 1.
  EXPECT_EQ(term.cell(5, 8).bg, pc(0x1));

  // The subject line and quick view follow the cursor.
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(17, " Subj: Netmail here")) << term.dump();
  // The quick view passes over the INTL and MSGID lines at the start of this text.
  EXPECT_EQ(term.row_text(19), "Hi Jane,");
  // This netmail has two text lines, so the row that held the letters of the first message must
  // have been blanked.
  EXPECT_EQ(term.row_text(21), "");
}

TEST_F(BrowseTerminal, WideScreenWidensTheColumns) {
  // The fixture's terminal has the default size, so this test brings its own, 25 rows by 132
  // columns.
  PtyTerminal wide(25, 132);
  path = write_packet(three_messages());
  ASSERT_TRUE(wide.start("satchel", {path, "-c"}));
  ASSERT_TRUE(wide.wait_for_text("Packet from:")) << wide.dump();
  // Names 132 * 25 / 80 = 41, at most 40; the third column 132 - 80 - 9 = 43.
  EXPECT_EQ(wide.row_text(5),
            "    2   " + pad("John Smith", 40) + " " + pad("Jane Doe", 40) + " <Netmail>");
  // The date and password labels sit at client column E - 32, but at most 64.
  EXPECT_EQ(wide.row_text(2).substr(65, 18), "Password : SECRET");
}

TEST_F(BrowseTerminal, NarrowScreenKeepsTheKeyBarLabelsWhole) {
  // All ten keys with whole labels from 72 columns: the blanks between keys give way first.
  const struct {
    // At 72 columns the first seven keys take 7 cells each, then come 8, 7 and 6, in all 70. At 76
    // some keys get one more blank.
    int cols;
    const char* list;
    // Key 2 has no label in the viewer but keeps its cells, so the other keys stay where the list
    // has them.
    const char* viewer;
  } cases[] = {
      {72, "1Help  2Save  3Load  4Edit  5Copy  6Move  7Find  8Delete 9Setup 10Exit",
       "1Help  2      3Load  4Edit  5Copy  6Move  7Find  8Delete 9Setup 10Exit"},
      {76, "1Help   2Save   3Load  4Edit   5Copy  6Move   7Find  8Delete 9Setup 10Exit",
       "1Help   2       3Load  4Edit   5Copy  6Move   7Find  8Delete 9Setup 10Exit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cols);
    PtyTerminal narrow(25, c.cols);
    path = write_packet(three_messages());
    ASSERT_TRUE(narrow.start("satchel", {path, "-c"}));
    ASSERT_TRUE(narrow.wait_for_text("Packet from:")) << narrow.dump();
    // The heading can be on the screen before the bottom row is drawn, hence a wait and not a
    // plain comparison.
    EXPECT_TRUE(narrow.wait_until([&] { return narrow.row_text(24) == c.list; })) << narrow.dump();
    narrow.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(narrow.wait_for_text("Msg :")) << narrow.dump();
    EXPECT_TRUE(narrow.wait_until([&] { return narrow.row_text(24) == c.viewer; }))
        << narrow.dump();
  }
}

TEST_F(BrowseTerminal, SpaceMarksMovesDownAndCounts) {
  open(three_messages());
  term.unichar(U' ');
  // The subject of the second message shows that Space also moved the cursor down, and that the
  // redraw has happened.
  ASSERT_TRUE(row_is(17, " Subj: Netmail here")) << term.dump();
  EXPECT_EQ(term.row_text(4), list_row(1, '*', "Sysop", "All", "FIDO.TEST"));
  EXPECT_EQ(cells(term, 16, 0, 22), " ═════ Selected: 1 ═══");
  // The marked row takes the kind-1 colours; the cursor row its highlight.
  EXPECT_EQ(term.cell(4, 8).fg, pc(0xE));
  EXPECT_EQ(term.cell(4, 8).bg, pc(0x1));
  EXPECT_EQ(term.cell(5, 8).bg, pc(0x3));

  // Ins marks and moves down just as Space does.
  press(VTERM_KEY_INS);
  ASSERT_TRUE(row_is(17, " Subj: A long message")) << term.dump();
  EXPECT_EQ(cells(term, 16, 6, 14), " Selected: 2 ═");

  // Unmarking both takes the count off the frame.
  press(VTERM_KEY_HOME);
  term.unichar(U' ');
  // The first Space unmarks message 1 and moves down, so this one unmarks message 2.
  term.unichar(U' ');
  ASSERT_TRUE(term.wait_until([&] {
    return term.row_text(16).find("Selected") == std::string::npos;
  })) << term.dump();
  EXPECT_EQ(term.row_text(4), list_row(1, ' ', "Sysop", "All", "FIDO.TEST"));
  EXPECT_EQ(term.row_text(5), list_row(2, ' ', "John Smith", "Jane Doe", "<Netmail>"));
}

TEST_F(BrowseTerminal, ViewerShowsHeaderColoursAndWrappedRows) {
  open(three_messages());
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(viewer_at(1, 3)) << term.dump();
  EXPECT_EQ(cells(term, 0, 0, 20), " ───── FIDO.TEST ───");
  // The viewer gives the year in two digits, where the list gives four.
  EXPECT_EQ(term.row_text(1),
            " Msg : " + pad("1 - 3  (mail.pkt)", 40) + "Data/Time: 16 Dec 26  07:30:05");
  EXPECT_EQ(term.row_text(2), " From: " + pad("Sysop", 40) + "2:5020/1");
  // For echomail the destination is the packet's, with its point 7.
  EXPECT_EQ(term.row_text(3), " To  : " + pad("All", 40) + "2:5020/2.7");
  EXPECT_EQ(term.row_text(4), " Subj: First message");
  const PacketPlan plan = three_messages();
  // The sizes on the frame are worked out from the same builder, so a change in the messages does
  // not break this expectation.
  const std::string first_size = std::to_string(plan.messages[0].text.size());
  const std::string second_size = std::to_string(plan.messages[1].text.size());
  EXPECT_EQ(cells(term, 5, 0, 11), " ═════ " + first_size + " ");
  // Column 47 is where the address starts: 7 cells of label and 40 of name. The low half of 0x17
  // is the foreground.
  EXPECT_EQ(term.cell(3, 47).fg, pc(0x17 & 0xF));  // an echomail destination in colour 7

  // A null text marks a row compared separately below, and colour -1 a row with no character whose
  // colour could be checked.
  struct Row {
    const char* text;
    int colour;
  };
  const Row rows[] = {
      {"AREA:FIDO.TEST", 0x04},
      {"MSGID: 2:5020/1 00000001", 0x07},
      {"TZUTC: 0100", 0x07},
      {"Hello All!", 0x0F},
      {"", -1},
      {" JD> quoted text", 0x0E},
      {nullptr, 0x0F},
      {nullptr, 0x0F},
      {"--- Satchel test", 0x02},
      {" * Origin: A test system (2:5020/1)", 0x02},
      {"SEEN-BY: 5020/1 2 3", 0x03},
      {"PATH: 5020/1", 0x07},
  };
  for (int i = 0; i < 12; ++i) {
    // The text window starts in row 6, under the header and its frame.
    const int row = 6 + i;
    if (rows[i].text != nullptr) {
      EXPECT_EQ(term.row_text(row), rows[i].text) << "row " << row;
    }
    if (rows[i].colour >= 0) {
      EXPECT_EQ(term.cell(row, 1).fg, pc(rows[i].colour)) << "row " << row;
    }
  }
  // The 100-letter line: 79 letters, then 21.
  EXPECT_EQ(term.row_text(12), std::string(79, 'x'));
  EXPECT_EQ(term.row_text(13), std::string(21, 'x'));
  EXPECT_EQ(term.row_text(24).substr(0, 16), "1Help   2       ");

  // Space marks the message in the viewer too.
  term.unichar(U' ');
  // The mark sits in cells 2 to 4 of the frame and replaces three line characters there.
  ASSERT_TRUE(term.wait_until([&] { return cells(term, 5, 2, 3) == "╡s╞"; })) << term.dump();

  // The netmail: " Netmail ", its addresses, size and attributes.
  press(VTERM_KEY_RIGHT);
  ASSERT_TRUE(viewer_at(2, 3)) << term.dump();
  EXPECT_EQ(cells(term, 0, 0, 20), " ───── Netmail ─────");
  // The netmail shows its own destination, without the point 7 that the packet header gave the
  // echomail.
  EXPECT_EQ(term.row_text(3), " To  : " + pad("Jane Doe", 40) + "2:5020/2");
  // The run of line characters expected next depends on the size having two digits: with them the
  // pieces add up to the 30 cells compared.
  ASSERT_EQ(second_size.size(), 2u);
  EXPECT_EQ(cells(term, 5, 0, 30), " ═════ " + second_size + " ═══════ Pvt Loc ════");
  // Message 2 is not marked, so the mark of message 1 must have gone from the frame.
  EXPECT_EQ(cells(term, 5, 2, 3), "═══");

  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  EXPECT_EQ(term.row_text(4), list_row(1, '*', "Sysop", "All", "FIDO.TEST"));
  // The list's cursor has followed the viewer to message 2, and the mark set in the viewer counts
  // here too.
  EXPECT_EQ(term.row_text(17), " Subj: Netmail here");
  EXPECT_EQ(cells(term, 16, 6, 14), " Selected: 1 ═");
}

TEST_F(BrowseTerminal, ViewerScrollKeysFollowTheTable) {
  open(three_messages());
  // In the list End goes to the last message, the long one.
  press(VTERM_KEY_END);
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(viewer_at(3, 3)) << term.dump();
  // 68 display lines in an 18-row window: AREA, two kludges, Line 01 to 60, tear, origin,
  // SEEN-BY, PATH and the empty line before the NUL.
  auto top_line = [&] { return term.row_text(6); };
  ASSERT_EQ(top_line(), "AREA:FIDO.LONG");
  EXPECT_EQ(term.row_text(23), "Line 15");

  struct Step {
    VTermKey key;
    const char* top;
  };
  const Step steps[] = {
      {VTERM_KEY_UP, "AREA:FIDO.LONG"},  // at the top: nothing
      {VTERM_KEY_DOWN, "MSGID: 2:5020/1 00000003"},
      {VTERM_KEY_UP, "AREA:FIDO.LONG"},
      {VTERM_KEY_PAGEDOWN, "Line 15"},  // top 17
      {VTERM_KEY_PAGEDOWN, "Line 32"},  // top 34
      {VTERM_KEY_PAGEDOWN, "Line 48"},  // the last page: top 50
      {VTERM_KEY_PAGEDOWN, "Line 48"},
      {VTERM_KEY_DOWN, "Line 48"},    // at the end: nothing
      {VTERM_KEY_PAGEUP, "Line 31"},  // top 33
      {VTERM_KEY_HOME, "AREA:FIDO.LONG"},
      {VTERM_KEY_END, "Line 48"},
      {VTERM_KEY_HOME, "AREA:FIDO.LONG"},
      {VTERM_KEY_DOWN, "MSGID: 2:5020/1 00000003"},
      {VTERM_KEY_PAGEUP, "AREA:FIDO.LONG"},  // less than a page from the top: to 0
  };
  for (const Step& step : steps) {
    press(step.key);
    // Several steps must leave the screen as it is, so there is no change to wait for and a fixed
    // pause is used.
    settle();
    // Every step starts from the position the last one left, so the first mismatch ends the test.
    ASSERT_EQ(top_line(), step.top) << term.dump();
  }
  press(VTERM_KEY_END);
  ASSERT_TRUE(row_is(6, "Line 48")) << term.dump();
  EXPECT_EQ(term.row_text(23), "");  // the empty last line
  EXPECT_EQ(term.row_text(22), "PATH: 5020/1");

  // A text shorter than the window: PgDn and End do nothing.
  press(VTERM_KEY_LEFT);
  ASSERT_TRUE(viewer_at(2, 3)) << term.dump();
  press(VTERM_KEY_PAGEDOWN);
  press(VTERM_KEY_END);
  press(VTERM_KEY_DOWN);
  // All three keys get their time before the check; the first line of the netmail must still be at
  // the top.
  settle();
  EXPECT_EQ(term.row_text(6), "INTL 2:5020/2 2:5020/1");
}

TEST_F(BrowseTerminal, LeftAndRightStepThroughTheListAndStopAtTheEnds) {
  open(three_messages());
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(viewer_at(1, 3)) << term.dump();
  press(VTERM_KEY_LEFT);
  // `viewer_at` returns as soon as the text matches, and here it matches already. The pause gives
  // a wrong step the time to appear.
  settle();
  EXPECT_TRUE(viewer_at(1, 3)) << term.dump();
  press(VTERM_KEY_RIGHT);
  ASSERT_TRUE(viewer_at(2, 3)) << term.dump();
  press(VTERM_KEY_ENTER);  // Enter also goes on to the next
  ASSERT_TRUE(viewer_at(3, 3)) << term.dump();
  press(VTERM_KEY_RIGHT);
  settle();
  EXPECT_TRUE(viewer_at(3, 3)) << term.dump();
  EXPECT_EQ(term.row_text(2), " From: " + pad("Long Writer", 40) + "2:5020/1");
  press(VTERM_KEY_LEFT);
  ASSERT_TRUE(viewer_at(2, 3)) << term.dump();
  press(VTERM_KEY_TAB);
  ASSERT_TRUE(viewer_at(3, 3)) << term.dump();
  // Tab goes forward like Right, and Shift-Tab back like Left.
  term.key(VTERM_KEY_TAB, VTERM_MOD_SHIFT);
  ASSERT_TRUE(viewer_at(2, 3)) << term.dump();

  // Back in the list the cursor stands on the message last shown.
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(row_is(17, " Subj: Netmail here")) << term.dump();
  EXPECT_EQ(term.cell(5, 8).bg, pc(0x3));
}

TEST_F(BrowseTerminal, WithoutQuickViewTheListReachesFurther) {
  open(three_messages(), {"-q"});
  // Without the quick view the subject moves from row 17 to row 22, and the rows between belong to
  // the list, empty here after three messages.
  EXPECT_EQ(term.row_text(22), " Subj: First message");
  for (int row = 17; row <= 20; ++row) EXPECT_EQ(term.row_text(row), "") << row;
  EXPECT_EQ(term.screen_text().find("Hello All!"), std::string::npos);
  press(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

TEST_F(BrowseTerminal, AutoViewOpensTheFirstMessageAtOnce) {
  path = write_packet(three_messages());
  ASSERT_TRUE(term.start("satchel", {path, "-c", "-a"}));
  ASSERT_TRUE(viewer_at(1, 3)) << term.dump();
  // The viewer lies over the list even when it opened by itself, so it takes one Esc to reach the
  // list and another to end.
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

TEST_F(BrowseTerminal, EscF10AndLoadLeaveAndRestoreTheTerminal) {
  struct Case {
    const char* name;
    VTermKey key;
  };
  for (const Case& c : {Case{"Esc", VTERM_KEY_ESCAPE}, Case{"F10", test_terminal::function_key(10)},
                        Case{"F3", test_terminal::function_key(3)}}) {
    SCOPED_TRACE(c.name);
    PtyTerminal t;
    // Text on the main screen before the start. Finding it again in row 0 at the end shows that
    // the program drew on the alternate screen and left it.
    t.write_main_screen("$ satchel mail.pkt\r\n");
    path = write_packet(three_messages());
    ASSERT_TRUE(t.start("satchel", {path, "-c"}));
    ASSERT_TRUE(t.wait_for_text("Packet from:")) << t.dump();
    t.key(c.key);
    // F3 does not end the program directly: the file browser comes first and has to be left as
    // well.
    if (c.key == test_terminal::function_key(3)) {
      // Load brings up the file browser, which F10 leaves.
      ASSERT_TRUE(t.wait_for_text("R/O Sys Hid")) << t.dump();
      t.key(test_terminal::function_key(10));
    }
    test_terminal::ExitStatus status = t.wait_exit();
    EXPECT_TRUE(status.ended);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(t.settings_restored());
    EXPECT_FALSE(t.alt_screen());
    EXPECT_EQ(t.row_text(0), "$ satchel mail.pkt");
  }
  // From the viewer F10 closes the viewer, a second one the list.
  open(three_messages());
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(viewer_at(1, 3)) << term.dump();
  term.key(test_terminal::function_key(10));
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  term.key(test_terminal::function_key(10));
  expect_clean_exit();
}

TEST_F(BrowseTerminal, TwoEscsInOneWriteLeaveViewerAndList) {
  open(three_messages());
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(viewer_at(1, 3)) << term.dump();
  // Both bytes arrive in one read and must count as two keys. Taken as one key or as the start of
  // a sequence, they would leave the program running and the exit check would fail.
  term.send_raw("\x1b\x1b");
  expect_clean_exit();
}

TEST_F(BrowseTerminal, CtrlCEndsWithCodeThree) {
  open(three_messages());
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(viewer_at(1, 3)) << term.dump();
  term.send_raw("\x03");
  // Ctrl-C gives exit code 3, yet the terminal must be restored as after a normal end.
  expect_clean_exit(3);
}

TEST_F(BrowseTerminal, ShiftF9WritesTheConfigurationFromListAndViewer) {
  path = write_packet(three_messages());
  const std::string config = dir.file("satchel.cfg");
  auto written = [&] { return access(config.c_str(), F_OK) == 0; };
  // The file name is joined to the switch; a bare "-c" means no configuration file.
  ASSERT_TRUE(term.start("satchel", {path, "-c" + config}));
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  // Naming a configuration that does not exist must not create it; Shift-F9 does.
  ASSERT_FALSE(written());
  term.key(test_terminal::function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(term.wait_until(written)) << term.dump();
  EXPECT_EQ(test_files::read_file(config).substr(0, 16), "Satchel/2 Config");

  // Removed so that its return proves the second write, the one from the viewer.
  ASSERT_EQ(unlink(config.c_str()), 0);
  // The notice has to be gone before the next key, or Enter would close it and not open the
  // viewer.
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("Configuration saved") == std::string::npos;
  })) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(viewer_at(1, 3)) << term.dump();
  term.key(test_terminal::function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(term.wait_until(written)) << term.dump();
  EXPECT_TRUE(viewer_at(1, 3));
  // The notice goes by itself; a key meanwhile would only close it.
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("Configuration saved") == std::string::npos;
  })) << term.dump();
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

TEST_F(BrowseTerminal, CommandKeysCancelledLeaveTheConfigurationAndThePacketAlone) {
  // One configuration path in a missing directory (writing it would put an error on the
  // screen), one in an existing directory (writing it would create the file). Each command
  // key opens its own dialog or question; Esc leaves it and nothing is written.
  for (const std::string& config : {dir.file("missing/satchel.cfg"), dir.file("satchel.cfg")}) {
    SCOPED_TRACE(config);
    PtyTerminal t;
    path = write_packet(three_messages());
    // Kept to prove that none of the cancelled commands changed the packet.
    const std::string packet = test_files::read_file(path);
    ASSERT_TRUE(t.start("satchel", {path, "-c" + config}));
    ASSERT_TRUE(t.wait_for_text("Packet from:")) << t.dump();
    // The numbers are function keys, and 0 stands for Del.
    for (int f : {4, 5, 6, 8, 9, 0}) {
      SCOPED_TRACE(f);
      if (f == 0) {
        t.key(VTERM_KEY_DEL);
      } else {
        t.key(test_terminal::function_key(f));
      }
      // Every key brings up something different, so there is no common text to wait for. The
      // second pause lets Esc take effect before the list is looked for.
      t.pump(std::chrono::milliseconds(300));
      t.key(VTERM_KEY_ESCAPE);
      t.pump(std::chrono::milliseconds(300));
      ASSERT_TRUE(t.wait_for_text("Packet from:")) << t.dump();
    }
    EXPECT_NE(access(config.c_str(), F_OK), 0);
    EXPECT_EQ(test_files::read_file(path), packet);
    t.key(VTERM_KEY_ESCAPE);
    EXPECT_EQ(t.wait_exit().code, 0);
  }
}

TEST_F(BrowseTerminal, TextStartingWithATearLineIsShownWhole) {
  PacketPlan plan = three_messages();
  // The text starts with the tear line, with no control lines before it, and its lines end in a
  // carriage return.
  plan.messages[1].text = "--- starts with tear\rline two\rline three\r";
  open(plan);
  // Reach it from either side: the reader stands elsewhere each time.
  for (VTermKey key : {VTERM_KEY_LEFT, VTERM_KEY_RIGHT}) {
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(viewer_at(1, 3)) << term.dump();
    if (key == VTERM_KEY_LEFT) {
      press(VTERM_KEY_END);
      press(VTERM_KEY_ESCAPE);
      ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
      press(VTERM_KEY_END);
      press(VTERM_KEY_ENTER);
      ASSERT_TRUE(viewer_at(3, 3)) << term.dump();
    }
    press(key);
    ASSERT_TRUE(viewer_at(2, 3)) << term.dump();
    // Just a wait for the last line to be drawn; the comparisons below do the judging, so its
    // result is not used.
    row_is(8, "line three");
    EXPECT_EQ(term.row_text(6), "--- starts with tear") << term.dump();
    EXPECT_EQ(term.row_text(7), "line two");
    EXPECT_EQ(term.row_text(8), "line three");
    EXPECT_EQ(term.row_text(9), "");
    press(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
    // Puts the cursor back on message 1, where the next pass expects it.
    press(VTERM_KEY_HOME);
  }
}

TEST_F(BrowseTerminal, LongAreaTagLeavesNothingOnTheNextFrame) {
  PacketPlan plan = three_messages();
  // 1 + 58 + 7 = 66 letters, more than the 60 the frame has room for.
  const std::string long_area = "A" + std::string(58, 'R') + "EA.LONG";
  plan.messages[0].text = test_packets::echomail_text(long_area, "2:5020/1 1", {"Hi"}, "2:5020/1");
  open(plan);
  // The frame of the second message drawn on a fresh viewer ...
  press(VTERM_KEY_DOWN);
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(viewer_at(2, 3)) << term.dump();
  // The reference: this frame was drawn with no long tag before it in the viewer.
  const std::string fresh = term.row_text(0);
  // ... and after the long tag.
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  press(VTERM_KEY_HOME);
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(viewer_at(1, 3)) << term.dump();
  // 60 letters of the tag with a blank on either side, 62 cells from column 6.
  EXPECT_EQ(cells(term, 0, 6, 62), " " + long_area.substr(0, 60) + " ");
  press(VTERM_KEY_RIGHT);
  ASSERT_TRUE(viewer_at(2, 3)) << term.dump();
  // The shorter title must have redrawn the cells that the long tag covered.
  EXPECT_EQ(term.row_text(0), fresh);
}

TEST_F(BrowseTerminal, ShiftF9WithoutAConfigurationWritesTheUsersOwn) {
  path = write_packet(three_messages());
  const std::string config = dir.file("config/satchel/satchel.cfg");
  auto written = [&] { return access(config.c_str(), F_OK) == 0; };
  // No -c here, so the path comes from XDG_CONFIG_HOME. The test creates neither that directory
  // nor "satchel" in it, so the program has to make both before it can write.
  ASSERT_TRUE(term.start("satchel", {path}, {"XDG_CONFIG_HOME=" + dir.file("config")}));
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  term.key(test_terminal::function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(term.wait_until(written)) << term.dump();
  EXPECT_EQ(test_files::read_file(config).substr(0, 16), "Satchel/2 Config");
  // The notice goes by itself; a key meanwhile would only close it.
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("Configuration saved") == std::string::npos;
  })) << term.dump();
  press(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

TEST_F(BrowseTerminal, EmptyPacketShowsAnEmptyList) {
  open(PacketPlan{});
  EXPECT_EQ(term.row_text(4), "");
  EXPECT_EQ(term.row_text(17), " Subj:");
  // With no current message, Enter must not open the viewer, and Space and Ins have nothing to
  // mark.
  press(VTERM_KEY_ENTER);
  term.unichar(U' ');
  press(VTERM_KEY_INS);
  settle();
  EXPECT_EQ(term.screen_text().find("Msg :"), std::string::npos) << term.dump();
  EXPECT_EQ(term.row_text(16).find("Selected"), std::string::npos);
  press(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

TEST_F(BrowseTerminal, OneMessageStaysPut) {
  PacketPlan plan;
  plan.messages = {MessageFields{}};
  open(plan);
  EXPECT_EQ(term.row_text(4), list_row(1, ' ', "Sysop", "All", "<Netmail>"));
  // None of these keys may mark the only row or change it in another way.
  term.type("s+-*");
  settle();
  EXPECT_EQ(term.row_text(4), list_row(1, ' ', "Sysop", "All", "<Netmail>"));
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(viewer_at(1, 1)) << term.dump();
  // The message has no neighbour on either side, so Right, Left and Enter all stay on 1 - 1.
  press(VTERM_KEY_RIGHT);
  press(VTERM_KEY_LEFT);
  press(VTERM_KEY_ENTER);
  settle();
  EXPECT_TRUE(viewer_at(1, 1)) << term.dump();
  EXPECT_EQ(term.row_text(6), "Hello there.");
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

TEST_F(BrowseTerminal, DamagedPacketIsReportedAndMarked) {
  PacketPlan plan = three_messages();
  plan.end_word = false;
  plan.messages.pop_back();
  std::string bytes = test_packets::build_packet(plan);
  path = dir.file("mail.pkt");
  // The length is given because the bytes contain a NUL. They are a message's type word and a
  // single byte of its header, so the file ends inside a message.
  test_files::write_file(path, bytes + std::string("\x02\x00\x01", 3));  // a cut-off message
  ASSERT_TRUE(term.start("satchel", {path, "-c"}));
  ASSERT_TRUE(term.wait_for_text("Incomplete pkt.")) << term.dump();
  // Any key closes the error, and the list opens with the messages that were whole.
  term.unichar(U'x');
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  EXPECT_EQ(cells(term, 0, 0, 8), " ─┤b├───");
  EXPECT_EQ(term.cell(0, 3).fg, pc(0x1C & 0xF));
  // The right end, where a read-only packet has its "ro", stays plain: damage has its own mark on
  // the left.
  EXPECT_EQ(cells(term, 0, 72, 8), "─────── ");
  EXPECT_EQ(term.row_text(5), list_row(2, ' ', "John Smith", "Jane Doe", "<Netmail>"));
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(viewer_at(1, 2)) << term.dump();
  // The viewer's frame carries the same mark, before the area name.
  EXPECT_EQ(cells(term, 0, 0, 8), " ─┤b├─ F");
}

TEST_F(BrowseTerminal, PacketOthersWriteToIsReadOnly) {
  path = write_packet(three_messages());
  // Another program's lock, a reader's or a writer's, keeps satchel from writing, not from
  // reading.
  for (short type : {F_RDLCK, F_WRLCK}) {
    SCOPED_TRACE(type == F_RDLCK ? "read lock" : "write lock");
    // fcntl grants a read lock on a descriptor open for reading and a write lock on one open for
    // writing, so the mode follows the type.
    int fd = ::open(path.c_str(), type == F_RDLCK ? O_RDONLY : O_RDWR);
    ASSERT_GE(fd, 0);
    // Zeroed, so start and length are 0, which locks the whole file however long it is.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // Such a lock belongs to the process that takes it. satchel runs in another one and so meets
    // it; code in the test itself would not.
    ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
    PtyTerminal reader;
    ASSERT_TRUE(reader.start("satchel", {path, "-c"}));
    ASSERT_TRUE(reader.wait_for_text("Packet from:")) << reader.dump();
    // "ro" on the right for either kind of lock, and no damage mark on the left.
    EXPECT_EQ(cells(reader, 0, 72, 8), "──┤ro├─ ");
    EXPECT_EQ(cells(reader, 0, 0, 6), " ─────");
    reader.key(VTERM_KEY_ESCAPE);
    const test_terminal::ExitStatus status = reader.wait_exit();
    EXPECT_TRUE(status.ended);
    EXPECT_EQ(0, status.code);
    ::close(fd);
  }
}

TEST_F(BrowseTerminal, ADamagedArchiveIsReportedAndNotShown) {
  const std::string zip = dir.file("mail.zip");
  // The signature of a zip entry and then nothing but zeros: enough to look like an archive, with
  // no entry that could be read.
  test_files::write_file(zip, std::string("PK\x03\x04", 4) + std::string(60, '\0'));
  ASSERT_TRUE(term.start("satchel", {zip, "-c"}));
  ASSERT_TRUE(term.wait_for_text("Error read file")) << term.dump();
  // The key closes the error, and with nothing to show the program ends normally, with code 0.
  term.unichar(U'x');
  expect_clean_exit();
}

}  // namespace
