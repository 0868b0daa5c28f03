// Sorting and marking by criteria as a user meets them: the real satchel in a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;
using test_terminal::PtyTerminal;

// Drives the program with keystrokes and judges sorting and marking by what the screen shows. The
// fixture writes a packet of four messages into a temporary directory, starts the program on it
// and reads senders and marks out of fixed columns of the four list rows. The program redraws in
// its own time, so the tests wait for a visible effect before they rely on it, and the waits give
// up at this deadline.
constexpr std::chrono::milliseconds kDeadline(10000);

// Four messages whose senders, subjects and areas sort differently from the file order.
PacketPlan four_messages() {
  PacketPlan plan;
  const struct {
    const char* from;
    const char* subject;
    const char* area;
  } rows[] = {{"Carl", "charlie", "B.ECHO"},
              {"anna", "Delta", ""},
              {"Bob", "alpha", "a.echo"},
              {"john smith", "Bravo", ""}};
  for (const auto& row : rows) {
    MessageFields m;
    m.from = row.from;
    m.to = "All";
    m.subject = row.subject;
    // An empty area gives plain text, which makes the message netmail; the other rows get their
    // area through echomail_text.
    m.text = *row.area ? test_packets::echomail_text(row.area, "2:5020/1 1", {"Hi"}, "2:5020/1")
                       : test_packets::text_of({"Hi"});
    plan.messages.push_back(m);
  }
  return plan;
}

class SortSelectTerminal : public ::testing::Test {
 protected:
  void open() {
    const std::string path = dir.file("mail.pkt");
    test_files::write_file(path, test_packets::build_packet(four_messages()));
    ASSERT_TRUE(term.start("satchel", {path, "-c"}));
    ASSERT_TRUE(term.wait_for_text("Packet from:", kDeadline)) << term.dump();
  }
  // The senders of the four rows, in list order.
  std::vector<std::string> senders() const {
    std::vector<std::string> names;
    for (int row = 4; row < 8; ++row) {
      std::string text = term.row_text(row);
      std::string from = text.size() > 8 ? text.substr(8, 25) : "";
      // For an all-blank field find_last_not_of returns npos, and npos + 1 wraps to 0, so the
      // whole field is erased.
      from.erase(from.find_last_not_of(' ') + 1);
      names.push_back(from);
    }
    return names;
  }
  // Reads the rows anew on each poll, so a half-drawn list only delays the match.
  bool senders_are(const std::vector<std::string>& names) {
    return term.wait_until([&] { return senders() == names; }, kDeadline);
  }
  // The mark stands in column 6, between the message number and the sender at column 8. A row too
  // short to reach it counts as unmarked.
  char mark(int row) const {
    const std::string text = term.row_text(row);
    return text.size() > 6 ? text[6] : ' ';
  }
  std::string marks() const {
    std::string text;
    for (int row = 4; row < 8; ++row) text += mark(row);
    return text;
  }
  bool marks_are(const std::string& wanted) {
    return term.wait_until([&] { return marks() == wanted; }, kDeadline);
  }
  bool gone(const std::string& text) {
    return term.wait_until([&] { return term.screen_text().find(text) == std::string::npos; },
                           kDeadline);
  }
  // Returns once the title is on screen, so that the keys sent next reach the dialog and not the
  // list.
  void open_sort_dialog(VTermModifier mod = VTERM_MOD_ALT, char32_t key = U's') {
    term.unichar(key, mod);
    ASSERT_TRUE(term.wait_for_text(" Sort ", kDeadline)) << term.dump();
  }
  void quit() {
    term.unichar(U'x', VTERM_MOD_ALT);
    EXPECT_TRUE(term.wait_exit(kDeadline).ended);
  }

  // Members are destroyed in reverse order, so the terminal goes before the directory that holds
  // its packet.
  test_files::TempDir dir;
  PtyTerminal term;
};

const std::vector<std::string> kFileOrder = {"Carl", "anna", "Bob", "john smith"};

TEST_F(SortSelectTerminal, AltSSortsBySubjectAndBackToUnsorted) {
  open();
  ASSERT_TRUE(senders_are(kFileOrder)) << term.dump();
  open_sort_dialog();
  const std::string screen = term.screen_text();
  for (const char* line : {"(*) Unsorted", "( ) From", "( ) To", "( ) Area", "( ) Subj",
                           "( ) Date & Time", "( ) Size"})
    EXPECT_NE(std::string::npos, screen.find(line)) << line << "\n" << term.dump();
  // Subj is the fifth entry, four steps below Unsorted, where the choice starts.
  for (int i = 0; i < 4; ++i) term.key(VTERM_KEY_DOWN);
  ASSERT_TRUE(term.wait_for_text("(*) Subj", kDeadline)) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(gone(" Sort ")) << term.dump();
  // Subjects compare without regard to case: alpha, Bravo, charlie, Delta. By character codes
  // Bravo and Delta would come before alpha.
  ASSERT_TRUE(senders_are({"Bob", "john smith", "Carl", "anna"})) << term.dump();
  // The subject line follows the message now under the cursor.
  EXPECT_TRUE(term.wait_for_text("Subj: alpha", kDeadline)) << term.dump();

  // Area: netmail first, then the areas without regard to case; "s" opens the dialog too.
  open_sort_dialog(VTERM_MOD_NONE, U's');
  EXPECT_NE(std::string::npos, term.screen_text().find("(*) Subj"));
  // The dialog opens on the last choice, so one step up from Subj is Area.
  term.key(VTERM_KEY_UP);
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(gone(" Sort ")) << term.dump();
  ASSERT_TRUE(term.wait_until(
      [&] {
        // Only the last two rows are compared: the two netmail messages take the first places, and
        // their order between themselves is left open. Since a.echo sorts before B.ECHO, Bob
        // precedes Carl.
        std::vector<std::string> s = senders();
        return s[2] == "Bob" && s[3] == "Carl";
      },
      kDeadline))
      << term.dump();

  // Unsorted after several sorts: the order of the file.
  open_sort_dialog(VTERM_MOD_NONE, U'S');
  term.key(VTERM_KEY_HOME);
  ASSERT_TRUE(term.wait_for_text("(*) Unsorted", kDeadline)) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(senders_are(kFileOrder)) << term.dump();
  quit();
}

TEST_F(SortSelectTerminal, EscLeavesOrderAndChoiceAsTheyWere) {
  open();
  open_sort_dialog();
  term.key(VTERM_KEY_DOWN);
  // The choice moves with the cursor before it is confirmed, so Esc has a change to undo.
  ASSERT_TRUE(term.wait_for_text("(*) From", kDeadline)) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(gone(" Sort ")) << term.dump();
  // No change is expected, so there is nothing to wait for; the pause gives a wrong redraw time to
  // reach the screen.
  term.pump(std::chrono::milliseconds(150));
  EXPECT_EQ(kFileOrder, senders());
  open_sort_dialog();
  EXPECT_NE(std::string::npos, term.screen_text().find("(*) Unsorted")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  quit();
}

TEST_F(SortSelectTerminal, PlusMarksByCriterionAndTheCountAppears) {
  open();
  term.unichar(U'+');
  ASSERT_TRUE(term.wait_for_text(" Select ", kDeadline)) << term.dump();
  EXPECT_NE(std::string::npos, term.screen_text().find("[x] All")) << term.dump();
  term.unichar(U' ');  // "All" off: the criteria take part
  term.key(VTERM_KEY_TAB);
  // F3 lists the senders of the packet; the chosen one fills the field.
  ASSERT_TRUE(term.wait_for_text("List", kDeadline)) << term.dump();
  term.key(test_terminal::function_key(3));
  ASSERT_TRUE(term.wait_for_text("john smith", kDeadline)) << term.dump();
  term.key(VTERM_KEY_END);
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until(
      [&] { return term.screen_text().find("From:john smith") != std::string::npos; }, kDeadline))
      << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(gone(" Select ")) << term.dump();
  ASSERT_TRUE(marks_are("   *")) << term.dump();
  EXPECT_TRUE(term.wait_for_text("Selected: 1", kDeadline)) << term.dump();

  // "*" inverts; "-" with "All" on clears every mark; the criteria stay in the dialog.
  term.unichar(U'*');
  ASSERT_TRUE(marks_are("*** ")) << term.dump();
  EXPECT_TRUE(term.wait_for_text("Selected: 3", kDeadline)) << term.dump();
  term.unichar(U'-');
  ASSERT_TRUE(term.wait_for_text(" Unselect ", kDeadline)) << term.dump();
  EXPECT_NE(std::string::npos, term.screen_text().find("From:john smith")) << term.dump();
  term.unichar(U' ');  // "All" on again
  // The criterion alone would touch only the john smith row, which is already unmarked. The other
  // three marks go because "All" overrides it.
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(marks_are("    ")) << term.dump();
  EXPECT_TRUE(gone("Selected:")) << term.dump();
  quit();
}

}  // namespace
