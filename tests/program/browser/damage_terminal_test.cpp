// A damaged packet in the list as a user meets it: the damage box names Alt-R, Alt-R brings
// back the messages past the damage, the header frame and Alt-D name the damaged ranges, Copy
// takes a recovered message, and Move and the header editor stay refused.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_files::read_file;
using test_files::write_file;
using test_terminal::PtyTerminal;
using namespace std::chrono_literals;

test_packets::MessageFields writer(int n) {
  test_packets::MessageFields m;
  m.from = "Writer " + std::to_string(n);
  m.subject = "Subject " + std::to_string(n);
  m.text = "AREA:TEST\rText of message " + std::to_string(n) + "\r";
  return m;
}

TEST(DamageTerminal, AltRReadsPastTheDamageAndCopyTakesARecoveredMessage) {
  test_files::TempDir dir;
  // Junk before the third message, a broken type word on the fourth.
  const std::string junk = "\x1A\x1A junk \x1A";
  std::string fourth = test_packets::message_bytes(writer(4));
  fourth[0] = '\x07';
  const std::string first_two =
      test_packets::message_bytes(writer(1)) + test_packets::message_bytes(writer(2));
  const std::string bytes = test_packets::header_bytes({}) + first_two + junk +
                            test_packets::message_bytes(writer(3)) + fourth + std::string(2, '\0');
  const std::string path = dir.file("damaged.pkt");
  write_file(path, bytes);
  const std::size_t junk_at = 58 + first_two.size();
  char junk_offset[16];
  std::snprintf(junk_offset, sizeof junk_offset, "0x%zX", junk_at);

  PtyTerminal term;
  ASSERT_TRUE(term.start("satchel", {path, "-c"}));
  ASSERT_TRUE(term.wait_for_text("Alt-R in the list or satchel --salvage reads past the damage."))
      << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Writer 2")) << term.dump();
  EXPECT_EQ(std::string::npos, term.screen_text().find("Writer 3"));
  // Before Alt-R there are no ranges to list.
  term.unichar(U'd', VTERM_MOD_ALT);
  ASSERT_TRUE(term.wait_for_text("Alt-R reads past the damage first.")) << term.dump();
  // A key while a notice shows only closes it: each goes by itself first.
  const auto gone = [&](const std::string& text) {
    return term.wait_until([&] { return term.screen_text().find(text) == std::string::npos; });
  };
  ASSERT_TRUE(gone("Alt-R reads past")) << term.dump();

  term.unichar(U'r', VTERM_MOD_ALT);
  // The second and third are followed by damage, the fourth's type word is damage.
  ASSERT_TRUE(term.wait_for_text("Recovered 3 messages; 2 damaged ranges")) << term.dump();
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(7).find("    4r  Writer 4") == 0; }))
      << term.dump();
  EXPECT_EQ(0u, term.row_text(4).find("    1   Writer 1"));
  EXPECT_EQ(0u, term.row_text(5).find("    2r  Writer 2"));
  EXPECT_EQ(0u, term.row_text(6).find("    3r  Writer 3"));
  const std::string frame = term.row_text(0);
  EXPECT_NE(std::string::npos, frame.find("┤b├ Damaged: " + std::string(junk_offset) + " (" +
                                          std::to_string(junk.size()) + "),"))
      << frame;

  ASSERT_TRUE(gone("Recovered 3 messages")) << term.dump();
  // Alt-D lists the ranges with their causes.
  term.unichar(U'd', VTERM_MOD_ALT);
  ASSERT_TRUE(term.wait_for_text("Damaged ranges")) << term.dump();
  ASSERT_TRUE(term.wait_for_text(std::to_string(junk.size()) + " bytes  junk")) << term.dump();
  ASSERT_TRUE(term.wait_for_text("2 bytes  bad type word")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("Damaged ranges") == std::string::npos;
  })) << term.dump();

  // Move stays refused on the damaged packet.
  term.key(test_terminal::function_key(6));
  ASSERT_TRUE(term.wait_for_text("Messages can't be moved or deleted.")) << term.dump();
  term.key(VTERM_KEY_ENTER);

  // So is the header editor, at F4 rather than after the edit.
  term.key(test_terminal::function_key(4));
  ASSERT_TRUE(term.wait_for_text("PKT header can't be changed.")) << term.dump();
  EXPECT_NE(std::string::npos, term.screen_text().find("Packet '" + path + "' is damaged."));
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("PKT header can't be changed.") == std::string::npos;
  })) << term.dump();
  EXPECT_EQ(std::string::npos, term.screen_text().find("Store"));

  // Copy of the recovered fourth message, whose type word was the damage.
  for (int i = 0; i < 3; ++i) term.key(VTERM_KEY_DOWN);
  term.key(test_terminal::function_key(5));
  ASSERT_TRUE(term.wait_for_text("Copy current message to", 10000ms)) << term.dump();
  term.type(dir.file("copied"));
  term.key(VTERM_KEY_TAB);
  term.key(VTERM_KEY_ENTER);  // [ Pkt ]
  ASSERT_TRUE(term.wait_for_text("Header", 10000ms)) << term.dump();
  term.key(VTERM_KEY_ENTER);
  const std::string copied = dir.file("copied.pkt");
  ASSERT_TRUE(term.wait_until([&] { return std::filesystem::exists(copied); }, 10000ms))
      << term.dump();
  term.pump(200ms);
  EXPECT_EQ(test_packets::message_bytes(writer(4)) + std::string(2, '\0'),
            read_file(copied).substr(58));
  EXPECT_EQ(bytes, read_file(path));

  term.key(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(term.wait_exit().ended);
}

TEST(DamageTerminal, RAndDWorkWithoutAltAndXQuits) {
  test_files::TempDir dir;
  const std::string bytes = test_packets::header_bytes({}) +
                            test_packets::message_bytes(writer(1)) + "\x1A\x1A junk \x1A" +
                            test_packets::message_bytes(writer(2)) + std::string(2, '\0');
  const std::string path = dir.file("damaged.pkt");
  write_file(path, bytes);
  PtyTerminal term;
  ASSERT_TRUE(term.start("satchel", {path, "-c"}));
  ASSERT_TRUE(term.wait_for_text("reads past the damage.")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Writer 1")) << term.dump();
  term.type("r");
  ASSERT_TRUE(term.wait_for_text("Recovered 1 message; 1 damaged range")) << term.dump();
  ASSERT_TRUE(term.wait_for_text("Writer 2")) << term.dump();
  // The key that closes the notice does nothing else.
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("Recovered 1 message") == std::string::npos;
  })) << term.dump();
  term.type("D");
  ASSERT_TRUE(term.wait_for_text("Damaged ranges")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("Damaged ranges") == std::string::npos;
  })) << term.dump();
  term.type("x");
  auto status = term.wait_exit();
  EXPECT_TRUE(status.ended);
  EXPECT_EQ(status.code, 0);
}

}  // namespace
