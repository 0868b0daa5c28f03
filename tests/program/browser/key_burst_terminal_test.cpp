// A burst of cursor keys arriving faster than the list redraws (a held key over a slow link):
// every key counts, and none is split into a lone Esc that would close the list.
#include <gtest/gtest.h>

#include <string>

#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

TEST(KeyBurstTerminal, HundredsOfDownKeysAtOnceMoveThatFarAndKeepTheList) {
  test_packets::PacketPlan plan;
  for (int i = 1; i <= 400; ++i) {
    test_packets::MessageFields m;
    m.subject = "Subject " + std::to_string(i);
    plan.messages.push_back(m);
  }
  test_files::TempDir dir;
  const std::string path = dir.file("burst.pkt");
  test_files::write_file(path, test_packets::build_packet(plan));
  test_terminal::PtyTerminal term;
  // The shortest Esc delay: a sequence cut between two reads would at once be a lone Esc.
  ASSERT_TRUE(term.start("satchel", {path, "-c"}, {"ESCDELAY=1"}));
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  for (int i = 0; i < 300; ++i) term.key(VTERM_KEY_DOWN);
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(17) == " Subj: Subject 301"; },
                              std::chrono::seconds(30)))
      << term.dump();
  EXPECT_TRUE(term.alt_screen());
  term.key(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(term.wait_exit(std::chrono::seconds(10)).ended);
}

}  // namespace
