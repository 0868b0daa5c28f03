// Find (F7, Shift-F7) as a user meets it: the real satchel in a pseudo-terminal, in the
// message list and in the viewer, on mail in several character sets.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "encoded_text.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;
using test_terminal::function_key;
using test_terminal::PtyTerminal;

constexpr std::chrono::milliseconds kDeadline(10000);
constexpr char kWrapped[] = "Search went on from the first message";

MessageFields message(const char* charset, const char* chrs, const std::string& from,
                      const std::string& subject, const std::vector<std::string>& lines) {
  MessageFields m;
  m.from = test_text::encode(from, charset);
  m.subject = subject;
  std::vector<std::string> text = {
      "\x01"
      "CHRS: " +
      std::string(chrs)};
  for (const std::string& line : lines) text.push_back(test_text::encode(line, charset));
  m.text = test_packets::text_of(text);
  return m;
}

class FindTerminal : public ::testing::Test {
 protected:
  // `env`: SATCHEL_CODEPAGE=866 to type Cyrillic.
  void open(const PacketPlan& plan, const std::vector<std::string>& env = {}) {
    const std::string path = dir.file("mail.pkt");
    test_files::write_file(path, test_packets::build_packet(plan));
    ASSERT_TRUE(term.start("satchel", {path, "-c"}, env));
    ASSERT_TRUE(term.wait_for_text("Packet from:", kDeadline)) << term.dump();
  }
  bool shows(const std::string& text) { return term.wait_for_text(text, kDeadline); }
  bool gone(const std::string& text) {
    return term.wait_until([&] { return term.screen_text().find(text) == std::string::npos; },
                           kDeadline);
  }
  // F7, the text typed over the last one, and Enter.
  void find(const std::string& text) {
    term.key(function_key(7));
    ASSERT_TRUE(shows(" Find ")) << term.dump();
    term.type(text);
    term.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(gone(" Find ")) << term.dump();
  }
  void find_next() { term.key(function_key(7), VTERM_MOD_SHIFT); }
  // The subject line of the list names the current message.
  bool current_is(const std::string& subject) { return shows("Subj: " + subject); }
  // A cell of the viewer's text drawn in other colours than the row's first cell.
  bool highlighted(int row, int col) const {
    return term.cell(row, col).bg != term.cell(row, 0).bg;
  }

  test_files::TempDir dir;
  PtyTerminal term;
};

PacketPlan mixed_mail() {
  PacketPlan plan;
  plan.messages = {
      message("UTF-8", "UTF-8 4", "Anna", "First", {"Nothing here."}),
      message("CP866", "CP866 2", "Борис", "Second", {"Robots everywhere."}),
      message("CP866", "CP866 2", "Сергей", "Third", {"Вышел новый нодлист."}),
      message("KOI8-R", "KOI8-R 2", "Ольга", "Fourth", {"Старый список."}),
      message("UTF-8", "UTF-8 4", "Иван", "Fifth", {"НОДЛИСТ обновлён"}),
      message("ISO-8859-1", "LATIN-1 2", "Robot", "Sixth", {"Grüße aus Köln"}),
  };
  return plan;
}

TEST_F(FindTerminal, ListFindsTheNextMessageWrapsAndSaysNotFound) {
  open(mixed_mail(), {"SATCHEL_CODEPAGE=866"});
  EXPECT_TRUE(shows("7Find")) << term.dump();
  ASSERT_TRUE(current_is("First"));
  find("нОдЛиСт");
  EXPECT_TRUE(current_is("Third")) << term.dump();
  find_next();
  EXPECT_TRUE(current_is("Fifth")) << term.dump();
  // Past the last message the search goes on from the first, and says so.
  find_next();
  EXPECT_TRUE(shows(kWrapped)) << term.dump();
  EXPECT_TRUE(current_is("Third")) << term.dump();
  EXPECT_TRUE(gone(kWrapped)) << term.dump();

  find("список");
  EXPECT_TRUE(current_is("Fourth")) << term.dump();
  find("nowhere to be found");
  EXPECT_TRUE(shows("Not found")) << term.dump();
  EXPECT_TRUE(gone("Not found")) << term.dump();
  EXPECT_TRUE(current_is("Fourth")) << term.dump();
  // Esc in the dialog finds nothing and keeps the text for Shift-F7.
  term.key(function_key(7));
  ASSERT_TRUE(shows(" Find ")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(gone(" Find ")) << term.dump();
  EXPECT_TRUE(current_is("Fourth"));
  term.key(VTERM_KEY_HOME);
  ASSERT_TRUE(current_is("First"));
  find_next();
  EXPECT_TRUE(shows("Not found")) << term.dump();
  EXPECT_TRUE(gone("Not found")) << term.dump();
  term.key(function_key(10));
  EXPECT_EQ(term.wait_exit(kDeadline).code, 0);
}

TEST_F(FindTerminal, ListSearchesTheHeaderAloneWhenAsked) {
  open(mixed_mail());
  find("KÖLN");  // typed in code page 437, found in Latin-1
  EXPECT_TRUE(current_is("Sixth")) << term.dump();
  term.key(VTERM_KEY_HOME);
  ASSERT_TRUE(current_is("First"));
  find("robot");
  EXPECT_TRUE(current_is("Second")) << term.dump();  // its text
  term.key(function_key(7));
  ASSERT_TRUE(shows("[x] Search the text too")) << term.dump();
  term.key(VTERM_KEY_TAB);
  term.key(VTERM_KEY_TAB);
  term.unichar(' ');
  ASSERT_TRUE(shows("[ ] Search the text too")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  EXPECT_TRUE(current_is("Sixth")) << term.dump();  // its sender
  find_next();
  EXPECT_TRUE(shows(kWrapped)) << term.dump();  // only that one, found again
  EXPECT_TRUE(current_is("Sixth")) << term.dump();
}

// At the default code page 437 Cyrillic has no byte, yet typed into F7 it is found in every
// set; the dialog shows what was typed.
TEST_F(FindTerminal, CyrillicTypedAtTheDefaultCodePage) {
  open(mixed_mail());
  ASSERT_TRUE(current_is("First"));
  term.key(function_key(7));
  ASSERT_TRUE(shows(" Find ")) << term.dump();
  term.type("НОДЛИСТ");
  ASSERT_TRUE(shows("Find:НОДЛИСТ")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  EXPECT_TRUE(current_is("Third")) << term.dump();  // CP866
  find_next();
  EXPECT_TRUE(current_is("Fifth")) << term.dump();  // UTF-8
  find("стАрый");
  EXPECT_TRUE(current_is("Fourth")) << term.dump();  // KOI8-R
}

// Control codes show as glyphs in the viewer, and the glyph typed finds them.
TEST_F(FindTerminal, ViewerFindsAControlCodeByItsGlyph) {
  PacketPlan plan;
  plan.messages = {message("UTF-8", "UTF-8 4", "Anna", "Bells", {"ring \x07 here", "esc \x1b end"})};
  open(plan);
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("ring \u2022 here")) << term.dump();
  const int bell_row = 7;
  ASSERT_EQ(term.row_text(bell_row), "ring \u2022 here") << term.dump();
  find("\u2022");
  EXPECT_TRUE(term.wait_until([&] { return highlighted(bell_row, 5); }, kDeadline)) << term.dump();
  EXPECT_FALSE(highlighted(bell_row, 4));
  find("\u2190 END");  // Esc's arrow, capitals ignored
  EXPECT_TRUE(term.wait_until([&] { return highlighted(bell_row + 1, 4); }, kDeadline))
      << term.dump();
  EXPECT_TRUE(highlighted(bell_row + 1, 8));
  EXPECT_FALSE(highlighted(bell_row, 5));
}

// Sixty lines with the word on lines 30 and 32 of the first message, and in the third.
PacketPlan long_mail() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i)
    lines.push_back("line " + std::to_string(i) + (i == 30 || i == 32 ? " needle" : ""));
  PacketPlan plan;
  plan.messages = {message("UTF-8", "UTF-8 4", "Anna", "Long", lines),
                   message("UTF-8", "UTF-8 4", "Boris", "Short", {"Nothing here."}),
                   message("CP866", "CP866 2", "Сергей", "Found", {"Ещё одна Needle тут."})};
  return plan;
}

TEST_F(FindTerminal, ViewerScrollsToTheMatchHighlightsItAndGoesOnIntoFollowingMessages) {
  open(long_mail());
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("1 - 3")) << term.dump();
  EXPECT_TRUE(shows("7Find")) << term.dump();
  find("NEEDLE");
  // The text window starts on row 6: the match's line comes to its top.
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(6) == "line 30 needle"; }, kDeadline))
      << term.dump();
  EXPECT_TRUE(highlighted(6, 8));
  EXPECT_TRUE(highlighted(6, 13));
  EXPECT_FALSE(highlighted(6, 7));
  EXPECT_FALSE(highlighted(6, 14));

  // The next match is on the same page: no scrolling, the highlight moves.
  find_next();
  ASSERT_TRUE(term.wait_until([&] { return highlighted(8, 8); }, kDeadline)) << term.dump();
  EXPECT_EQ(term.row_text(6), "line 30 needle");
  EXPECT_FALSE(highlighted(6, 8));

  // On into the next message that holds it, which opens with the match highlighted.
  find_next();
  ASSERT_TRUE(shows("3 - 3")) << term.dump();
  ASSERT_TRUE(shows("Ещё одна Needle тут.")) << term.dump();
  int row = 6;
  while (row < 24 && term.row_text(row).find("Needle") == std::string::npos) ++row;
  ASSERT_LT(row, 24) << term.dump();
  EXPECT_TRUE(term.wait_until([&] { return highlighted(row, 9); }, kDeadline)) << term.dump();
  EXPECT_FALSE(highlighted(row, 8));

  // Past the last message: round to the first, with the notice.
  find_next();
  EXPECT_TRUE(shows(kWrapped)) << term.dump();
  EXPECT_TRUE(shows("1 - 3")) << term.dump();
  EXPECT_TRUE(term.wait_until([&] { return term.row_text(6) == "line 30 needle"; }, kDeadline))
      << term.dump();
  EXPECT_TRUE(highlighted(6, 8));
  EXPECT_TRUE(gone(kWrapped)) << term.dump();  // a key meanwhile would only close it

  find("no such words");
  EXPECT_TRUE(shows("Not found")) << term.dump();
  EXPECT_TRUE(shows("1 - 3"));
  EXPECT_TRUE(gone("Not found")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(shows("Packet from:")) << term.dump();
}

// A large packet: the wait window comes up at once, and an Esc stops the search where it is.
TEST_F(FindTerminal, EscStopsASearchOfALargePacket) {
  PacketPlan plan;
  for (int i = 1; i <= 20000; ++i) {
    MessageFields m;
    m.subject = "Message " + std::to_string(i);
    m.text = "Nothing to see.\r";
    plan.messages.push_back(m);
  }
  open(plan);
  ASSERT_TRUE(current_is("Message 1"));
  term.key(function_key(7));
  ASSERT_TRUE(shows(" Find ")) << term.dump();
  term.type("absent");
  term.send_raw("\r\x1b");  // Enter and Esc at once: the search has just begun
  EXPECT_TRUE(shows("Search stopped")) << term.dump();
  EXPECT_TRUE(gone("Search stopped")) << term.dump();
  EXPECT_TRUE(current_is("Message 1")) << term.dump();
  // Left alone, it goes through every message.
  find_next();
  EXPECT_TRUE(shows("Not found")) << term.dump();
  EXPECT_TRUE(current_is("Message 1")) << term.dump();
}

}  // namespace
