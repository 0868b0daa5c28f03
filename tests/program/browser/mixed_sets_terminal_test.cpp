// Names from several character sets in one packet, as a user meets them in the criteria
// dialog and the sort: the real satchel in a pseudo-terminal at its default code page 437.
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

struct Mail {
  const char* from;
  const char* converter;  // of the message's bytes
  const char* chrs;
};

// In file order; their bytes sort Сергей (CP866) before Мария (UTF-8) before Алексей (KOI8-R),
// their characters the other way round. The last is the first one's name in capitals.
const Mail kMails[] = {{"Сергей", "CP866", "CP866 2"},
                       {"Мария", "UTF-8", "UTF-8 4"},
                       {"Алексей", "KOI8-R", "KOI8-R 2"},
                       {"СЕРГЕЙ", "KOI8-R", "KOI8-R 2"}};

PacketPlan mixed_names() {
  PacketPlan plan;
  for (const Mail& mail : kMails) {
    MessageFields m;
    m.from = test_text::encode(mail.from, mail.converter);
    m.to = "All";
    m.subject = test_text::encode(std::string("Письмо от ") + mail.from, mail.converter);
    m.text = test_packets::text_of({"\x01" "CHRS: " + std::string(mail.chrs), "Hi"});
    plan.messages.push_back(m);
  }
  return plan;
}

class MixedSetsTerminal : public ::testing::Test {
 protected:
  void open() {
    const std::string path = dir.file("mail.pkt");
    test_files::write_file(path, test_packets::build_packet(mixed_names()));
    ASSERT_TRUE(term.start("satchel", {path, "-c"}));
    ASSERT_TRUE(term.wait_for_text("Packet from:", kDeadline)) << term.dump();
  }
  bool shows(const std::string& text) { return term.wait_for_text(text, kDeadline); }
  bool gone(const std::string& text) {
    return term.wait_until([&] { return term.screen_text().find(text) == std::string::npos; },
                           kDeadline);
  }
  // Row `row` from column `col` on, trailing blanks dropped.
  std::string text_from(int row, int col) const {
    std::string text;
    for (int c = col; c < 80; ++c) text += term.cell(row, c).text;
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  // The senders of the list rows, in list order.
  std::vector<std::string> senders() const {
    std::vector<std::string> names;
    for (int row = 4; row < 8; ++row) {
      std::string name;
      for (int c = 8; c < 33; ++c) name += term.cell(row, c).text;
      names.push_back(name.erase(name.find_last_not_of(' ') + 1));
    }
    return names;
  }
  std::string marks() const {
    std::string text;
    for (int row = 4; row < 8; ++row) text += term.cell(row, 6).text;
    return text;
  }
  // "+" with "All" off, the cursor in From.
  void open_criteria() {
    term.unichar(U'+');
    ASSERT_TRUE(shows(" Select ")) << term.dump();
    term.unichar(U' ');
    term.key(VTERM_KEY_TAB);
    ASSERT_TRUE(shows("List")) << term.dump();
  }

  test_files::TempDir dir;
  PtyTerminal term;
};

// F3 in From lists every sender in its own characters, a name in other capitals once; the
// picked one marks the messages of that name, whatever their set.
TEST_F(MixedSetsTerminal, CriteriaListShowsDecodedNamesAndThePickedOneMarks) {
  open();
  open_criteria();
  term.key(function_key(3));
  // The side list's rows, inside its frame from screen column 41.
  ASSERT_TRUE(term.wait_until([&] { return text_from(6, 41).rfind("Сергей", 0) == 0; },
                              kDeadline))
      << term.dump();
  EXPECT_EQ(text_from(7, 41).substr(0, std::string("Мария").size()), "Мария") << term.dump();
  EXPECT_EQ(text_from(8, 41).substr(0, std::string("Алексей").size()), "Алексей");
  EXPECT_EQ(text_from(9, 41).find("СЕРГЕЙ"), std::string::npos) << term.dump();
  term.key(VTERM_KEY_ENTER);  // Сергей
  ASSERT_TRUE(shows("From:Сергей")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(gone(" Select ")) << term.dump();
  EXPECT_TRUE(term.wait_until([&] { return marks() == "*  *"; }, kDeadline)) << term.dump();
  EXPECT_TRUE(shows("Selected: 2")) << term.dump();

  // The subjects' list shows them decoded too.
  term.unichar(U'-');
  ASSERT_TRUE(shows(" Unselect ")) << term.dump();
  for (int i = 0; i < 5; ++i) term.key(VTERM_KEY_TAB);  // All, From, Addr, To, Addr: Subj
  term.key(function_key(3));
  EXPECT_TRUE(term.wait_until(
      [&] { return text_from(8, 41).rfind("Письмо от Алексей", 0) == 0; }, kDeadline))
      << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(gone(" Unselect ")) << term.dump();
}

// Cyrillic typed at code page 437 goes into the criteria and matches without regard to case.
TEST_F(MixedSetsTerminal, CyrillicTypedIntoTheCriteria) {
  open();
  open_criteria();
  term.type("мАРИЯ");
  ASSERT_TRUE(shows("From:мАРИЯ")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(gone(" Select ")) << term.dump();
  EXPECT_TRUE(term.wait_until([&] { return marks() == " *  "; }, kDeadline)) << term.dump();
}

// A character typed in the list is no command: क (U+0915) carries 0x09, the scan code of '*',
// in its upper bits, yet only the '*' after it inverts the marks.
TEST_F(MixedSetsTerminal, TypedCharacterIsNoCommandInTheList) {
  open();
  term.type("\u0915*");
  EXPECT_TRUE(term.wait_until([&] { return marks() == "****"; }, kDeadline)) << term.dump();
}

// Sort by From orders the characters, capitals and small letters alike, ties in file order.
TEST_F(MixedSetsTerminal, SortByFromComparesCharacters) {
  open();
  term.unichar(U's');
  ASSERT_TRUE(shows(" Sort ")) << term.dump();
  term.key(VTERM_KEY_HOME);
  term.key(VTERM_KEY_DOWN);  // From
  term.key(VTERM_KEY_ENTER);
  const std::vector<std::string> sorted = {"Алексей", "Мария", "Сергей", "СЕРГЕЙ"};
  EXPECT_TRUE(term.wait_until([&] { return senders() == sorted; }, kDeadline)) << term.dump();
}

// The viewer's frame shows the area in the message's own characters too: a KOI8-R tag at code
// page 866 reads as its letters, at 437 (which has no Cyrillic) as '?' rather than as other
// letters.
TEST(MixedSetsViewer, AreaOnTheFrameInTheMessagesCharacters) {
  PacketPlan plan;
  MessageFields m;
  m.from = "Anna";
  m.to = "All";
  m.subject = "Hi";
  m.text = test_packets::echomail_text(test_text::encode("ЭХО.ТЕСТ", "KOI8-R"), "2:5020/1 1",
                                       {"\x01" "CHRS: KOI8-R 2", "Hi"}, "2:5020/1");
  plan.messages.push_back(m);
  test_files::TempDir dir;
  const std::string path = dir.file("mail.pkt");
  test_files::write_file(path, test_packets::build_packet(plan));
  const struct {
    const char* page;
    const char* shown;
  } pages[] = {{"SATCHEL_CODEPAGE=866", " ЭХО.ТЕСТ "}, {"SATCHEL_CODEPAGE=437", " ???.???? "}};
  for (const auto& page : pages) {
    PtyTerminal term;
    ASSERT_TRUE(term.start("satchel", {path, "-c"}, {page.page}));
    ASSERT_TRUE(term.wait_for_text("Packet from:", kDeadline)) << term.dump();
    term.key(VTERM_KEY_ENTER);
    EXPECT_TRUE(term.wait_until(
        [&] { return term.row_text(0).find(page.shown) != std::string::npos; }, kDeadline))
        << page.page << "\n" << term.dump();
  }
}

}  // namespace
