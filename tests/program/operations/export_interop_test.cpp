// What Copy writes is read by another FidoNet program: a packet copied from a real packet
// tosses in crashmail without a bad message, and stored messages written from a packet are
// scanned out by crashmail with their fields and text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../model/packet_fixture.h"
#include "model/preview_lines.h"
#include "model/stored_messages.h"
#include "operations/message_commands.h"
#include "operations/msg_target.h"
#include "operations/new_packet_settings.h"
#include "operations/packet_writer.h"
#include "screen/open_file.h"
#include "test_paths.h"

namespace satchel {
namespace {

// Has foreign FidoNet tools check the program's own writers. Each test prepares input in a
// temporary directory, marks messages with '*' and calls a writer or the delete command. The two
// crashmail tests then run TOSS or SCAN and load what crashmail produced into the same collection,
// so their last checks read crashmail's output and not the program's. The delete test takes its
// packets from crashwrite and compares bytes instead.
class CrashmailPeer : public PacketFixture {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so the tests need no check of
  // their own for crashmail.
  void SetUp() override {
    PacketFixture::SetUp();
    if (std::system("command -v crashmail >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "crashmail (Debian package crashmail) is not installed";
    for (const char* sub : {"in", "out", "tmp", "netmail", "echo", "bad"})
      std::filesystem::create_directory(dir.file(sub));
  }

  // Runs crashmail with `command` over the directories of the test, as 21:1/1.
  void run(const std::string& command) {
    // ASSERT_EQ needs a void function, and a failure here leaves only this helper, not the calling
    // test.
    ASSERT_EQ(0, run_crashmail(dir.path(), {"21:1/1", "21:1/2", "", "TEST", true}, command))
        << command;
  }

  // Counts direct entries of any type. The iterator throws for a missing directory, so the name
  // has to be one that SetUp created.
  int files_in(const std::string& sub) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file(sub))) {
      (void)entry;
      ++count;
    }
    return count;
  }
};

TEST_F(CrashmailPeer, PacketCopiedFromARealPacketTossesWithoutBadMessages) {
  const std::string fixture = test_paths::fixture("0e7c5b69.pkt");
  if (fixture.empty()) GTEST_SKIP() << "no shared fixtures";
  // The test reads a copy, so the shared fixture stays as it is.
  std::filesystem::copy_file(fixture, dir.file("source.pkt"));
  ASSERT_EQ(0, read_packet(collection(), dir.file("source.pkt"), configured_read_options()));
  ASSERT_EQ(3u, collection().message_count);
  for (Message* m : messages()) m->mark = '*';
  // A reference to settings kept outside the test, so both addresses and the password are set
  // before writing.
  NewPacketSettings& settings = new_packet_settings();
  settings.orig = packet_orig_address(collection().header);
  settings.dest = packet_dest_address(collection().header);
  settings.password.clear();
  ASSERT_EQ(0, write_packet_file(dir.file("in/00000001.pkt"), 0));

  run("TOSS");
  EXPECT_EQ(0, files_in("bad"));
  // Loading the directory replaces the source packet in the collection, so the count below is of
  // messages crashmail stored: three went in and three must come out.
  ASSERT_EQ(0, load_message_directory(collection(), dir.file("echo"), configured_read_options()));
  EXPECT_EQ(3u, collection().message_count);
}

TEST_F(CrashmailPeer, StoredMessagesWrittenFromAPacketAreScannedOut) {
  test_packets::PacketPlan plan;
  // Together with the nets and nodes below this gives 21:1/1 writing to 21:1/2, the two addresses
  // run() passes to crashmail.
  plan.header.orig_zone = plan.header.dest_zone = 21;
  plan.messages.resize(1);
  test_packets::MessageFields& m = plan.messages[0];
  m.orig_net = 1;
  m.orig_node = 1;
  m.dest_net = 1;
  m.dest_node = 2;
  m.from = "Ann Able";
  m.to = "Bob Baker";
  m.subject = "Exported by Copy";
  m.attributes = 0x0100;  // local: for the scanner to send
  // INTL names the destination first and the origin second, matching the numbers set above.
  m.text = "\x01INTL 21:1/2 21:1/1\r\x01MSGID: 21:1/1 12345678\rFirst line\rSecond line\r";
  ASSERT_EQ(0, load(plan));
  collection().head->mark = '*';
  std::string target = dir.file("netmail/2.msg");  // 1.msg is the high-water mark
  ASSERT_EQ(0, write_msg_target(target, " Copy "));
  // The source packet is closed before the same collection is loaded again from crashmail's
  // output.
  close_message_file(collection());
  reset_file_state();

  run("SCAN");
  std::string packet;
  // The name and depth of the exported packet are crashmail's choice, so the search is recursive
  // and takes whatever regular file it finds.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file("out")))
    if (entry.is_regular_file()) packet = entry.path().string();
  ASSERT_FALSE(packet.empty()) << "crashmail exported nothing\n"
                               << test_files::read_file(dir.file("crashmail.log"));
  ASSERT_EQ(0, read_packet(collection(), packet, configured_read_options()));
  ASSERT_EQ(1u, collection().message_count);
  const Message& out = *collection().head;
  EXPECT_EQ("Ann Able", out.from);
  EXPECT_EQ("Bob Baker", out.to);
  EXPECT_EQ("Exported by Copy", out.subject);
  EXPECT_EQ("21:1/1", address_text(out.orig));
  EXPECT_EQ("21:1/2", address_text(out.dest));
  std::vector<std::string> lines;
  const MessagePreview preview = message_preview(collection(), out);
  for (int i = 0; i < preview.count; ++i) lines.emplace_back(preview.lines[i]);
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "First line"));
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Second line"));
}

// Three messages written by crashwrite, gathered into one packet under the first one's header.
TEST_F(CrashmailPeer, DeleteFromACrashwritePacketKeepsTheOthersByteForByte) {
  if (std::system("command -v crashwrite >/dev/null 2>&1") != 0) GTEST_SKIP() << "no crashwrite";
  test_files::write_file(dir.file("body.txt"), "Hello world\nSecond line\n");
  std::string header;
  std::vector<std::string> bodies;
  // Each message gets a directory of its own, so the file found there belongs to this subject.
  for (const char* subject : {"One", "Two", "Three"}) {
    const std::string made = dir.file(std::string("made-") + subject);
    std::filesystem::create_directory(made);
    const std::string command = crashwrite_command(
        made, dir.file("body.txt"),
        std::string("FROMNAME 'Ann Able' FROMADDR 21:1/2 TONAME All TOADDR 21:1/1 AREA TEST ") +
            "ORIGIN 'Somewhere' SUBJECT " + subject);
    ASSERT_EQ(0, std::system(command.c_str())) << command;
    for (const auto& entry : std::filesystem::directory_iterator(made)) {
      const std::string bytes = test_files::read_file(entry.path().string());
      // 58 bytes of packet header and 2 of end word make 60; anything above that is message data.
      ASSERT_GT(bytes.size(), 60u);
      // Replaced on each pass, so the gathered packet carries the header of the last one made.
      header = bytes.substr(0, 58);
      // A packet of 300 bytes gives the 240 bytes from offset 58 up to 298.
      bodies.push_back(bytes.substr(58, bytes.size() - 60));  // without the end word
    }
  }
  ASSERT_EQ(3u, bodies.size());
  const std::string end_word(2, '\0');
  ASSERT_EQ(0, load(header + bodies[0] + bodies[1] + bodies[2] + end_word));
  ASSERT_EQ(3u, collection().message_count);
  messages()[1]->mark = '*';
  ASSERT_EQ(0, remove_chosen(path));
  // Only the middle message is cut out; the header, both neighbours and the end word must match
  // exactly.
  EXPECT_EQ(header + bodies[0] + bodies[2] + end_word, test_files::read_file(path));
}

}  // namespace
}  // namespace satchel
