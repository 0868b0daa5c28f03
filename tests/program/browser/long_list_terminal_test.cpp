// A packet far longer than a 16-bit position can count: every message stays reachable, with
// the right row number, marked count and viewer position.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using std::chrono::milliseconds;
using test_terminal::PtyTerminal;

constexpr int kMessages = 40000;
// Loading and building the list of so many messages is slow under the sanitizers.
constexpr milliseconds kLoadDeadline(120000);

TEST(LongListTerminal, EndMarksAndOpensTheLastOfFortyThousand) {
  test_packets::PacketPlan plan;
  test_packets::MessageFields message;
  message.text = "AREA:LONG.LIST\rText.\r";
  plan.messages.reserve(kMessages);
  for (int i = 1; i <= kMessages; ++i) {
    message.from = "From " + std::to_string(i);
    plan.messages.push_back(message);
  }
  test_files::TempDir dir;
  const std::string path = dir.file("mail.pkt");
  test_files::write_file(path, test_packets::build_packet(plan));

  PtyTerminal term;
  ASSERT_TRUE(term.start("satchel", {path, "-c"}));
  ASSERT_TRUE(term.wait_for_text("From 1 ", kLoadDeadline)) << term.dump();

  term.key(VTERM_KEY_END);
  // The last row of the list window is the current one at the end.
  ASSERT_TRUE(term.wait_for_text("40000   From 40000 ", kLoadDeadline)) << term.dump();
  term.unichar(U' ');
  ASSERT_TRUE(term.wait_for_text("40000 * From 40000 ", kLoadDeadline)) << term.dump();
  EXPECT_NE(term.row_text(16).find(" Selected: 1 "), std::string::npos) << term.dump();

  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("40000 - 40000  (mail.pkt)", kLoadDeadline)) << term.dump();
}

}  // namespace
