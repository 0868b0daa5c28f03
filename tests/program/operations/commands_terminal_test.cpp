// Copy, Move and Delete as a user meets them: the real satchel in a pseudo-terminal, keys as a
// terminal sends them, and the files on disk afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../model/stored_message_builder.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_files::read_file;
using test_files::write_file;
using test_packets::PacketPlan;
using test_terminal::PtyTerminal;
using namespace std::chrono_literals;

PacketPlan five_messages() {
  PacketPlan plan;
  plan.messages.resize(5);
  for (int i = 0; i < 5; ++i) {
    auto& m = plan.messages[static_cast<std::size_t>(i)];
    m.from = "Writer " + std::to_string(i + 1);
    m.subject = "Subject " + std::to_string(i + 1);
    m.text = "AREA:TEST\rText of message " + std::to_string(i + 1) + "\r";
  }
  return plan;
}

std::string body(const std::string& packet) {
  return packet.substr(58);
}

class CommandsTerminal : public ::testing::Test {
 protected:
  void open(const std::string& target) {
    ASSERT_TRUE(term.start("satchel", {target, "-c"}));
    ASSERT_TRUE(term.wait_for_text("Writer 1")) << term.dump();
  }
  void open_packet(const PacketPlan& plan) {
    path = dir.file("mail.pkt");
    write_file(path, test_packets::build_packet(plan));
    open(path);
  }
  void press(VTermKey key) { term.key(key); }
  void function(int n) { term.key(test_terminal::function_key(n)); }
  bool shows(const std::string& text) { return term.wait_for_text(text, 10000ms); }
  // The target dialog: the typed path, then Enter on a kind button (1 Pkt, 2 Msg, 3 Text; 0:
  // Enter in the path itself). Tab reaches the row of buttons, the arrows move along it.
  void target(const std::string& typed, int button) {
    ASSERT_TRUE(shows(" to")) << term.dump();
    term.type(typed);
    if (button > 0) press(VTERM_KEY_TAB);
    for (int i = 1; i < button; ++i) press(VTERM_KEY_RIGHT);
    press(VTERM_KEY_ENTER);
  }
  // Marks the first two messages and starts their Copy, up to the target dialog.
  void copy_two_marked() {
    term.type(" ");
    term.type(" ");
    ASSERT_TRUE(shows("Selected: 2")) << term.dump();
    function(5);
    ASSERT_TRUE(shows("Copy from")) << term.dump();
    press(VTERM_KEY_ENTER);  // [ Marked Msgs ]
  }
  // How many rows of the list show a message.
  bool list_count_is(int count) {
    return term.wait_until(
        [&] {
          int rows = 0;
          for (int row = 4; row < 16; ++row)
            if (term.row_text(row).find("Writer") != std::string::npos) ++rows;
          return rows == count;
        },
        10000ms);
  }
  void leave() {
    press(VTERM_KEY_ESCAPE);
    EXPECT_TRUE(term.wait_exit().ended);
  }

  test_files::TempDir dir;
  PtyTerminal term;
  std::string path;
};

TEST_F(CommandsTerminal, MoveThreeMarkedMessagesToANewPacket) {
  const PacketPlan plan = five_messages();
  open_packet(plan);
  for (int i = 0; i < 3; ++i) term.type(" ");
  ASSERT_TRUE(shows("Selected: 3")) << term.dump();
  function(6);
  ASSERT_TRUE(shows("Move from")) << term.dump();
  press(VTERM_KEY_ENTER);  // [ Marked Msgs ]
  ASSERT_TRUE(shows("Move 3 messages to")) << term.dump();
  target(dir.file("moved"), 1);  // [ Pkt ] adds the extension
  ASSERT_TRUE(shows("Header")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(list_count_is(2)) << term.dump();
  EXPECT_NE(term.screen_text().find("Writer 4"), std::string::npos);
  EXPECT_NE(term.screen_text().find("Writer 5"), std::string::npos);

  PacketPlan moved;
  moved.messages = {plan.messages[0], plan.messages[1], plan.messages[2]};
  EXPECT_EQ(body(test_packets::build_packet(moved)), body(read_file(dir.file("moved.pkt"))));
  PacketPlan kept = plan;
  kept.messages.erase(kept.messages.begin(), kept.messages.begin() + 3);
  EXPECT_EQ(test_packets::build_packet(kept), read_file(path));
  leave();
}

TEST_F(CommandsTerminal, DeleteAsksFirst) {
  const PacketPlan plan = five_messages();
  open_packet(plan);
  press(VTERM_KEY_DOWN);
  function(8);
  ASSERT_TRUE(shows("Current message")) << term.dump();
  ASSERT_TRUE(shows("Delete?"));
  press(VTERM_KEY_RIGHT);  // [ Cancel ]
  press(VTERM_KEY_ENTER);
  term.pump(300ms);
  EXPECT_EQ(test_packets::build_packet(plan), read_file(path));
  press(VTERM_KEY_DEL);
  ASSERT_TRUE(shows("Delete?")) << term.dump();
  press(VTERM_KEY_ENTER);  // [ Ok ]
  ASSERT_TRUE(list_count_is(4)) << term.dump();
  EXPECT_EQ(term.screen_text().find("Writer 2"), std::string::npos);
  PacketPlan kept = plan;
  kept.messages.erase(kept.messages.begin() + 1);
  EXPECT_EQ(test_packets::build_packet(kept), read_file(path));
  leave();
}

// The existing names are asked about; NextFree (preselected) numbers after them. Marks of a
// current-message copy come back as they were.
TEST_F(CommandsTerminal, CopyToStoredMessagesAfterTheExistingOnes) {
  open_packet(five_messages());
  const std::string out = dir.file("out");
  std::filesystem::create_directory(out);
  write_file(out + "/1.msg", "one");
  write_file(out + "/2.msg", "two");
  copy_two_marked();
  target(out + "/1", 2);  // [ Msg ]
  ASSERT_TRUE(shows("The following file exist")) << term.dump();
  ASSERT_TRUE(shows("NextFree"));
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] { return std::filesystem::exists(out + "/4.msg"); }, 10000ms))
      << term.dump();
  EXPECT_EQ("one", read_file(out + "/1.msg"));
  EXPECT_EQ("two", read_file(out + "/2.msg"));
  EXPECT_EQ("Text of message 1\r", read_file(out + "/3.msg").substr(190 + 10, 18));
  EXPECT_EQ("Text of message 2\r", read_file(out + "/4.msg").substr(190 + 10, 18));
  EXPECT_FALSE(std::filesystem::exists(out + "/5.msg"));
  leave();
}

// A directory named with [ Msg ] means the numbers after the highest one there; nothing is
// asked and no hidden ".msg" is made.
TEST_F(CommandsTerminal, CopyToAMessageDirectoryTakesTheNextNumbers) {
  open_packet(five_messages());
  const std::string out = dir.file("out");
  std::filesystem::create_directory(out);
  write_file(out + "/7.msg", "seven");
  copy_two_marked();
  target(out + "/", 2);  // [ Msg ]
  ASSERT_TRUE(term.wait_until([&] { return std::filesystem::exists(out + "/9.msg"); }, 10000ms))
      << term.dump();
  EXPECT_EQ("seven", read_file(out + "/7.msg"));
  EXPECT_EQ("Text of message 1\r", read_file(out + "/8.msg").substr(190 + 10, 18));
  EXPECT_FALSE(std::filesystem::exists(out + "/.msg"));
  leave();
}

TEST_F(CommandsTerminal, CopyCurrentMessageToATextFile) {
  open_packet(five_messages());
  function(5);  // nothing marked: the current message, no source question
  ASSERT_TRUE(shows("Copy current message to")) << term.dump();
  target(dir.file("export"), 3);  // [ Text ]
  const std::string text_path = dir.file("export.txt");
  ASSERT_TRUE(term.wait_until([&] { return std::filesystem::exists(text_path); }, 10000ms))
      << term.dump();
  term.pump(200ms);
  const std::string text = read_file(text_path);
  EXPECT_EQ(0u, text.find("\xC4 TEST \xC4\xC4"));
  EXPECT_NE(text.find("\r\n Subj : Subject 1\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nText of message 1\r\n\r\n"), std::string::npos);

  // Again to the same name: the question offers Append (preselected).
  function(5);
  target(text_path, 3);
  ASSERT_TRUE(shows("The following file exist")) << term.dump();
  ASSERT_TRUE(shows("Append"));
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] { return read_file(text_path) == text + text; }, 10000ms))
      << term.dump();
  // The current message's mark is a blank again.
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(4).substr(0, 8) == "    1   "; }))
      << term.dump();
  leave();
}

TEST_F(CommandsTerminal, AnExtensionIsKeptAndEnterMeansPacket) {
  open_packet(five_messages());
  function(5);
  target(dir.file("list.lst"), 3);  // [ Text ] keeps .lst
  ASSERT_TRUE(
      term.wait_until([&] { return std::filesystem::exists(dir.file("list.lst")); }, 10000ms))
      << term.dump();
  function(5);
  target(dir.file("packet.txt"), 0);  // Enter: a packet, whatever the name says
  ASSERT_TRUE(shows("Header")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(
      term.wait_until([&] { return std::filesystem::exists(dir.file("packet.txt")); }, 10000ms))
      << term.dump();
  term.pump(200ms);
  EXPECT_EQ(2, static_cast<unsigned char>(read_file(dir.file("packet.txt"))[18]));
  leave();
}

// From a message directory the header dialog keeps the addresses typed before; an invalid
// address springs back.
TEST_F(CommandsTerminal, HeaderDialogKeepsItsValuesForTheRun) {
  const std::string area = dir.file("area");
  std::filesystem::create_directory(area);
  test_stored::StoredFields fields;
  fields.from = "Writer 1";
  write_file(area + "/1.msg", test_stored::stored_message(fields));
  open(area);
  function(5);
  target(dir.file("first"), 1);
  ASSERT_TRUE(shows("Header")) << term.dump();
  term.type("2:5020/99");
  press(VTERM_KEY_TAB);
  term.type("not an address");
  press(VTERM_KEY_TAB);
  ASSERT_TRUE(shows("From    : 2:5020/99")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(
      term.wait_until([&] { return std::filesystem::exists(dir.file("first.pkt")); }, 10000ms))
      << term.dump();

  function(5);
  target(dir.file("second"), 1);
  ASSERT_TRUE(shows("From    : 2:5020/99")) << term.dump();
  press(VTERM_KEY_ESCAPE);  // a cancelled header writes nothing
  term.pump(300ms);
  EXPECT_FALSE(std::filesystem::exists(dir.file("second.pkt")));
  leave();
}

}  // namespace
