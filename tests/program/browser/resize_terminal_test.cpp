// The screens follow the terminal's size: the real satchel in a pseudo-terminal that is
// resized as a window or pane is, its screen read back through a terminal emulator.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;
using test_terminal::function_key;
using test_terminal::PtyTerminal;

std::string repeated(const std::string& glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

// Thirty messages "Writer NN" to "All"; the first has forty lines of about a hundred
// characters, "Line NN:" and words, so rows 80 wide wrap each line in two.
PacketPlan thirty_messages() {
  PacketPlan plan;
  for (int i = 1; i <= 30; ++i) {
    MessageFields m;
    char name[16];
    std::snprintf(name, sizeof name, "Writer %02d", i);
    m.from = name;
    m.to = "All";
    m.subject = "Subject " + std::to_string(i);
    std::vector<std::string> lines;
    for (int n = 1; i == 1 && n <= 40; ++n) {
      char line[16];
      std::snprintf(line, sizeof line, "Line %02d:", n);
      std::string text = line;
      while (text.size() < 95) text += " word";
      lines.push_back(text);
    }
    m.text = test_packets::text_of(lines.empty() ? std::vector<std::string>{"Short."} : lines);
    plan.messages.push_back(m);
  }
  return plan;
}

class ResizeTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    packet = dir.file("mail.pkt");
    test_files::write_file(packet, test_packets::build_packet(thirty_messages()));
    ASSERT_TRUE(term.start("satchel", {packet, "-c"}));
    ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
    ASSERT_TRUE(list_row_shows(15, "Writer 12")) << term.dump();
  }

  bool list_row_shows(int row, const std::string& text) {
    return term.wait_until([&] { return term.row_text(row).find(text) != std::string::npos; });
  }
  bool key_bar_on(int row) {
    return term.wait_until([&] {
      return term.row_text(row).rfind("1Help", 0) == 0 &&
             term.row_text(row).find("10Exit") != std::string::npos;
    });
  }

  test_files::TempDir dir;
  std::string packet;
  PtyTerminal term;
};

TEST_F(ResizeTerminal, GrowingTheListWidensItsFramesAndShowsMoreRows) {
  term.resize(40, 120);
  ASSERT_TRUE(key_bar_on(39)) << term.dump();
  // Frames run the whole width; the list reaches row 30, fifteen rows more.
  EXPECT_EQ(term.row_text(0), " " + repeated("─", 118)) << term.dump();
  EXPECT_EQ(term.row_text(3), " " + repeated("═", 118));
  EXPECT_NE(term.row_text(30).find("Writer 27"), std::string::npos) << term.dump();
  EXPECT_EQ(term.row_text(31), " " + repeated("═", 118));
  EXPECT_EQ(term.row_text(32), " Subj: Subject 1");
  // Labels placed by the width: the date column at most 64 into the panel.
  EXPECT_EQ(term.row_text(1).substr(65, 10), "Data/Time:");
}

TEST_F(ResizeTerminal, SetupComesBackWholeAndCentred) {
  term.key(function_key(9));
  ASSERT_TRUE(term.wait_for_text(" Setup ")) << term.dump();
  ASSERT_EQ(term.cell(3, 7).glyph, U'╒') << term.dump();
  term.resize(40, 120);
  // Centred on 120 x 40: columns 27 to 92, rows 11 to 29.
  ASSERT_TRUE(term.wait_until([&] { return term.cell(11, 27).glyph == U'╒'; })) << term.dump();
  EXPECT_EQ(term.cell(11, 92).glyph, U'╕');
  EXPECT_EQ(term.cell(29, 27).glyph, U'╘');
  EXPECT_NE(term.row_text(11).find(" Setup "), std::string::npos);
  EXPECT_NE(term.row_text(14).find("Viewer  :"), std::string::npos) << term.dump();
  EXPECT_NE(term.row_text(27).find("Int. UnZip"), std::string::npos);
  // Where the dialog stood the list shows again.
  EXPECT_EQ(term.cell(3, 7).glyph, U'═');
  EXPECT_EQ(term.row_text(39).rfind("1Help       2", 0), 0u) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_until([&] { return term.cell(11, 27).glyph != U'╒'; })) << term.dump();
  EXPECT_TRUE(key_bar_on(39)) << term.dump();
  EXPECT_NE(term.row_text(12).find("Writer 09"), std::string::npos) << term.dump();
}

TEST_F(ResizeTerminal, TooSmallShowsOneNoticeUntilItIsBigEnough) {
  term.resize(15, 50);
  ASSERT_TRUE(term.wait_for_text("Terminal too small: 50x15, needs 72x24")) << term.dump();
  int written = 0;
  for (int row = 0; row < term.rows(); ++row) written += !term.row_text(row).empty();
  EXPECT_EQ(written, 1) << term.dump();
  // Keys other than the exit keys do nothing meanwhile.
  term.key(VTERM_KEY_DOWN);
  term.key(function_key(9));
  term.resize(20, 60);
  ASSERT_TRUE(term.wait_for_text("Terminal too small: 60x20, needs 72x24")) << term.dump();
  // Narrower than the notice, it breaks between words, each row centred.
  term.resize(20, 30);
  ASSERT_TRUE(term.wait_until([&] {
    return term.row_text(9) == "  Terminal too small: 30x20," &&
           term.row_text(10) == "         needs 72x24";
  })) << term.dump();

  term.resize(25, 80);
  ASSERT_TRUE(key_bar_on(24)) << term.dump();
  ASSERT_TRUE(list_row_shows(15, "Writer 12")) << term.dump();
  EXPECT_EQ(term.row_text(17), " Subj: Subject 1");  // Down was not taken
  EXPECT_EQ(term.screen_text().find(" Setup "), std::string::npos) << term.dump();

  // The exit keys still act: F10 leaves the list and the program.
  term.resize(15, 50);
  ASSERT_TRUE(term.wait_for_text("Terminal too small")) << term.dump();
  term.key(function_key(10));
  EXPECT_EQ(term.wait_exit().code, 0);
  EXPECT_FALSE(term.alt_screen());
}

TEST_F(ResizeTerminal, TheViewerWrapsAgainFromTheSameFirstLine) {
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Msg :")) << term.dump();
  for (int i = 0; i < 4; ++i) term.key(VTERM_KEY_DOWN);  // two rows a line: "Line 03" on top
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(6).rfind("Line 03:", 0) == 0; }))
      << term.dump();
  EXPECT_EQ(term.row_text(8).rfind("Line 04:", 0), 0u);

  // 120 columns hold a whole line: one row each from the same line on.
  term.resize(40, 120);
  ASSERT_TRUE(key_bar_on(39)) << term.dump();
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(7).rfind("Line 04:", 0) == 0; }))
      << term.dump();
  EXPECT_EQ(term.row_text(6).rfind("Line 03:", 0), 0u);
  EXPECT_GE(term.row_text(6).size(), 95u);
  EXPECT_EQ(term.row_text(38).rfind("Line 35:", 0), 0u);

  term.resize(25, 80);
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(8).rfind("Line 04:", 0) == 0; }))
      << term.dump();
  EXPECT_EQ(term.row_text(6).rfind("Line 03:", 0), 0u);
  EXPECT_TRUE(key_bar_on(24)) << term.dump();
}

// One paragraph of numbered words: its rows start at other words on every width. Resized
// there and back, the viewer's first row starts where it did, not a little earlier each time.
TEST(ResizeViewer, RoundTripsKeepTheFirstRow) {
  test_files::TempDir dir;
  PacketPlan plan;
  MessageFields m;
  std::string paragraph;
  for (int i = 1; i <= 400; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "word%03d ", i);
    paragraph += word;
  }
  m.text = test_packets::text_of({paragraph});
  plan.messages.push_back(m);
  const std::string packet = dir.file("mail.pkt");
  test_files::write_file(packet, test_packets::build_packet(plan));
  PtyTerminal term;
  ASSERT_TRUE(term.start("satchel", {packet, "-c"}));
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Msg :")) << term.dump();
  for (int i = 0; i < 7; ++i) term.key(VTERM_KEY_DOWN);
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(6).rfind("word071 ", 0) == 0; }))
      << term.dump();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    term.resize(25, 100);
    ASSERT_TRUE(term.wait_until([&] { return term.row_text(24).find("10Exit") > 80; }))
        << term.dump();
    term.resize(25, 80);
    ASSERT_TRUE(term.wait_until([&] {
      return term.row_text(24).find("10Exit") < 80 && term.row_text(6).rfind("word071 ", 0) == 0;
    })) << term.dump();
  }
  // Moved by the user, the new first row counts from then on.
  term.key(VTERM_KEY_DOWN);
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(6).rfind("word081 ", 0) == 0; }))
      << term.dump();
  term.resize(25, 100);
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(24).find("10Exit") > 80; }))
      << term.dump();
  term.resize(25, 80);
  EXPECT_TRUE(term.wait_until([&] {
    return term.row_text(24).find("10Exit") < 80 && term.row_text(6).rfind("word081 ", 0) == 0;
  })) << term.dump();
}

// The row where `glyph` stands in column `col`, or -1.
int row_of(const PtyTerminal& term, int col, char32_t glyph) {
  for (int row = 0; row < term.rows(); ++row)
    if (term.cell(row, col).glyph == glyph) return row;
  return -1;
}

TEST(ResizeBrowser, TheFileBrowserAndItsHelpFollowTheSize) {
  // The file browser starts in the test's directory, inherited by the child.
  test_files::TempDir dir;
  test_files::write_file(dir.file("mail.pkt"), test_packets::build_packet(thirty_messages()));
  char* old = get_current_dir_name();
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  PtyTerminal term;
  const bool started = term.start("satchel", {"-c"});
  EXPECT_EQ(chdir(old), 0);
  free(old);
  ASSERT_TRUE(started);
  ASSERT_TRUE(term.wait_for_text("R/O Sys Hid")) << term.dump();
  ASSERT_TRUE(term.wait_until([&] { return !term.row_text(22).empty(); })) << term.dump();
  const std::string status = term.row_text(22);  // the current entry's name

  term.resize(40, 120);
  ASSERT_TRUE(term.wait_until([&] {
    return term.row_text(39).rfind("1Help       2Drive", 0) == 0 &&
           term.row_text(36) == " " + repeated("═", 118);
  })) << term.dump();
  EXPECT_EQ(term.row_text(3).rfind(" Name", 0), 0u);
  EXPECT_EQ(term.row_text(37), status) << term.dump();

  // Help opened on the large screen comes back centred, whole and on the screen.
  term.key(function_key(1));
  ASSERT_TRUE(term.wait_until([&] { return row_of(term, 25, U'┌') > 0; })) << term.dump();
  term.resize(25, 80);
  ASSERT_TRUE(term.wait_until([&] {
    const int top = row_of(term, 5, U'┌');
    const int bottom = row_of(term, 74, U'╝');
    return top > 0 && bottom > top + 2 && bottom < 24;
  })) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(22) == status; })) << term.dump();
  EXPECT_EQ(term.row_text(3).rfind(" Name", 0), 0u);
  EXPECT_EQ(row_of(term, 5, U'┌'), -1) << term.dump();
}

// A packet of `count` messages "Writer N" with junk after the first: opened, its list holds
// one message, and Alt-R reads every one of them again.
std::string damaged_after_first(int count) {
  std::string bytes = test_packets::header_bytes({});
  for (int i = 1; i <= count; ++i) {
    MessageFields m;
    m.from = "Writer " + std::to_string(i);
    m.subject = "Subject " + std::to_string(i);
    bytes += test_packets::message_bytes(m);
    if (i == 1) bytes += "\x1A\x1A junk \x1A";
  }
  return bytes + std::string(2, '\0');
}

// Lets the stopped program run in steps of `step` microseconds, each followed by reading what
// it wrote, until `done` holds; it is left stopped. False when it did not.
bool step_until(PtyTerminal& term, useconds_t step, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    term.send_signal(SIGCONT);
    usleep(step);
    term.send_signal(SIGSTOP);
    term.pump(std::chrono::milliseconds(1));
    if (done()) return true;
  }
  return false;
}

// The top-left corner of the box whose top frame holds `title`: {row, col}, or {-1, -1}.
std::pair<int, int> box_at(const PtyTerminal& term, const std::string& title) {
  for (int row = 0; row < term.rows(); ++row) {
    const std::string text = term.row_text(row);
    const std::size_t at = text.find(title);
    if (at == std::string::npos) continue;
    for (int col = 0; col < term.cols(); ++col)
      if (term.cell(row, col).glyph == U'╒') return {row, col};
  }
  return {-1, -1};
}

// Whether the " Please Wait " box stands whole with its top-left corner at row, col: its
// title on the top frame, `text` and a count on its third row, its bottom frame drawn.
bool waiting_box(const PtyTerminal& term, int row, int col, const std::string& text) {
  if (box_at(term, " Please Wait ") != std::pair(row, col)) return false;
  const std::string counted = term.row_text(row + 3);
  const std::size_t at = counted.find(text);
  return at != std::string::npos && counted.find_first_of("0123456789", at) != std::string::npos &&
         term.cell(row + 6, col).glyph == U'╘';
}

// The box shown while a packet is read again follows a new size at once. The program is held
// (SIGSTOP) while the box shows, the terminal resized, and the program let go in short steps:
// the box must stand centred on 120 x 40 before the reading ends. Alt-R frees the messages
// the list showed before it reads them again: the list under the box is drawn for the new
// size without them (the sanitizer build catches a row drawn from them).
TEST(ResizeWaiting, TheScanningBoxOfAltRFollowsANewSizeOverTheEmptiedList) {
  test_files::TempDir dir;
  const std::string path = dir.file("damaged.pkt");
  test_files::write_file(path, damaged_after_first(150000));
  PtyTerminal term;
  ASSERT_TRUE(term.start("satchel", {path, "-c"}));
  ASSERT_TRUE(term.wait_for_text("reads past the damage.", std::chrono::seconds(20)))
      << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] {
    return term.row_text(4).find("Writer 1") != std::string::npos;
  })) << term.dump();

  // At 80 x 25 the box stands at row 7, column 23; centred on 120 x 40 at row 15, column 43.
  term.type("r");
  term.send_signal(SIGSTOP);
  // Finding the damage again comes first; the reading after it runs under the box.
  ASSERT_TRUE(step_until(term, 2000, [&] { return waiting_box(term, 7, 23, "Scanning:"); }))
      << term.dump();
  term.resize(40, 120);
  ASSERT_TRUE(step_until(term, 100, [&] { return waiting_box(term, 15, 43, "Scanning:"); }))
      << "the scan ended before its box moved\n"
      << term.dump();
  // The list under the box is laid out for the new size, its frames full width, and shows no
  // row of the freed messages.
  EXPECT_EQ(term.row_text(3), " " + repeated("═", 118)) << term.dump();
  EXPECT_EQ(term.row_text(4), "") << term.dump();
  EXPECT_EQ(term.screen_text().find("Writer"), std::string::npos) << term.dump();
  term.send_signal(SIGCONT);
  ASSERT_TRUE(term.wait_for_text("Recovered 1 message; 1 damaged range", std::chrono::seconds(20)))
      << term.dump();
  EXPECT_EQ(box_at(term, " Please Wait ").first, -1) << term.dump();
  EXPECT_EQ(term.row_text(4).find("     1r  Writer 1"), 0u) << term.dump();
  EXPECT_EQ(term.row_text(5).find("     2   Writer 2"), 0u) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("Recovered") == std::string::npos;
  })) << term.dump();

  term.key(function_key(10));
  EXPECT_TRUE(term.wait_exit().ended) << term.dump();
}

}  // namespace
