// The notices of the list and the viewer as a user meets them: the key that closes one does
// nothing else. The real satchel in a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "../model/stored_message_builder.h"
#include "clean_exit.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;
using test_terminal::function_key;
using test_terminal::PtyTerminal;

// Each word stands in the subject and text of one message alone, so a search for "alpha" can only
// hit the first message and "nowhere" hits none.
PacketPlan three_messages() {
  PacketPlan plan;
  for (const char* word : {"alpha", "beta", "gamma"}) {
    MessageFields m;
    m.subject = std::string("About ") + word;
    m.text = test_packets::text_of({std::string("The word is ") + word + "."});
    plan.messages.push_back(m);
  }
  return plan;
}

TEST(NoticeTerminal, EscOnANoticeClosesItAndNothingElse) {
  struct Case {
    const char* name;
    bool in_viewer;
    bool from_last;  // End first, so that the search goes round
    const char* typed;
    // Awaited after the search and then awaited to vanish, so it must be text that the screen
    // under it does not show.
    const char* notice;
    const char* still_shown;  // the screen under the notice
  };
  const Case cases[] = {
      {"list, not found", false, false, "nowhere", "Not found", "Packet from:"},
      {"list, went round", false, true, "alpha", "Search went on from the first message",
       "Packet from:"},
      {"viewer, not found", true, false, "nowhere", "Not found", "Msg :"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder and program, so no search text or position carries over. The
    // terminal is declared after the folder and so is destroyed before it.
    test_files::TempDir dir;
    const std::string packet = dir.file("mail.pkt");
    test_files::write_file(packet, test_packets::build_packet(three_messages()));
    PtyTerminal term;
    ASSERT_TRUE(term.start("satchel", {packet, "-c"}));
    ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
    // From "gamma", the last message, the only "alpha" lies behind the cursor: the search has to
    // pass the end and start again at the first message, which brings up the notice.
    if (c.from_last) term.key(VTERM_KEY_END);
    if (c.in_viewer) {
      term.key(VTERM_KEY_ENTER);
      ASSERT_TRUE(term.wait_for_text("Msg :")) << term.dump();
    }
    term.key(function_key(7));
    ASSERT_TRUE(term.wait_for_text(" Find ")) << term.dump();
    term.type(c.typed);
    term.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.wait_for_text(c.notice)) << term.dump();
    term.key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(term.wait_until([&] {
      return term.screen_text().find(c.notice) == std::string::npos;
    })) << term.dump();
    // The check below reads the screen once, without waiting. The pause gives an Esc that also
    // reached the list or viewer time to show its effect; without it the old screen could still
    // pass.
    term.pump(std::chrono::milliseconds(200));
    EXPECT_NE(term.screen_text().find(c.still_shown), std::string::npos) << term.dump();
    // The viewer cases need one Esc more to get back to the list; in the list cases it would
    // already end the program.
    if (c.in_viewer) term.key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
    term.key(VTERM_KEY_ESCAPE);
    test_terminal::expect_clean_exit(term);
  }
}

// A single stored message opens straight in the viewer: Esc on "Not found" used to end the
// program as well.
TEST(NoticeTerminal, EscOnANoticeKeepsASingleStoredMessageOpen) {
  test_files::TempDir dir;
  test_stored::StoredFields plan;
  // The text lacks the word searched for below, so the search must fail.
  plan.lines = {"Hello there."};
  test_files::write_file(dir.file("3.msg"), test_stored::stored_message(plan));
  PtyTerminal term;
  ASSERT_TRUE(term.start("satchel", {dir.file("3.msg"), "-c"}));
  ASSERT_TRUE(term.wait_for_text("Msg :")) << term.dump();
  term.key(function_key(7));
  ASSERT_TRUE(term.wait_for_text(" Find ")) << term.dump();
  term.type("nowhere");
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Not found")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("Not found") == std::string::npos;
  })) << term.dump();
  // As above, time for a passed-on Esc to close the viewer before the file name is looked for.
  term.pump(std::chrono::milliseconds(200));
  EXPECT_TRUE(term.wait_for_text("(3.msg)")) << term.dump();
  // No list lies under this viewer, so a single Esc ends the program.
  term.key(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(term);
}

}  // namespace
