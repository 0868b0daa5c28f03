// Two packets open at once, each a MailFile of its own, and messages copied from one into a
// packet beside the other through the model alone: no file the screens show takes part.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/message.h"
#include "model/message_file.h"
#include "model/message_search.h"
#include "model/packed_message_writer.h"
#include "model/packet_reader.h"
#include "model/read_options.h"
#include "packet_builder.h"
#include "recording_prompts.h"
#include "temp_dir.h"

namespace satchel {
namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;

// An echomail message whose origin names no zone: its zone comes from its packet's header.
MessageFields echomail(const std::string& subject, const std::string& body) {
  MessageFields m;
  m.subject = subject;
  m.text = test_packets::echomail_text("AREA.ONE", "5020/1 1", {body}, "5020/1");
  return m;
}

std::vector<std::string> subjects(const MailFile& file) {
  std::vector<std::string> list;
  for (const Message* m = file.head; m != nullptr; m = m->next) list.emplace_back(m->subject);
  return list;
}

std::vector<std::string> texts(const MailFile& file) {
  std::vector<std::string> list;
  for (const Message* m = file.head; m != nullptr; m = m->next) {
    std::string text;
    EXPECT_TRUE(read_message_text(file, *m, text));
    list.push_back(text);
  }
  return list;
}

// Writes `into` as a new packet: its header, its own messages, then those of `from`.
int write_joined(MailFile& into, MailFile& from, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 29;
  int result = std::fwrite(into.header.bytes.data(), 1, kPacketHeaderSize, out) == kPacketHeaderSize
                   ? 0
                   : 29;
  for (MailFile* file : {&into, &from})
    for (const Message* m = file->head; m != nullptr && result == 0; m = m->next) {
      std::string failed_path;
      bool reported = false;
      result = write_packed_message(*file, *m, out, failed_path, reported);
    }
  if (result == 0 && std::fwrite("\0\0", 1, 2, out) != 2) result = 29;
  if (std::fclose(out) != 0 && result == 0) result = 29;
  return result;
}

class TwoOpenFiles : public ::testing::TestWithParam<bool> {
 protected:
  test_files::TempDir dir;
  test_prompts::RecordingPrompts prompts;
};

// With GetParam() the first packet is read by two threads, the second one filling a file of its
// own that the first takes over while the other packet stays open beside it.
TEST_P(TwoOpenFiles, CopiesMessagesOfOnePacketIntoAPacketBesideTheOther) {
  PacketPlan first;
  first.header.orig_zone = first.header.dest_zone = 2;
  first.messages = {echomail("first one", "one"), echomail("first two", "two"),
                    echomail("first three", "three")};
  PacketPlan second;
  second.header.orig_zone = second.header.dest_zone = 1;
  second.header.password = "SECRET";
  second.messages = {echomail("second one", "other")};
  test_files::write_file(dir.file("first.pkt"), test_packets::build_packet(first));
  test_files::write_file(dir.file("second.pkt"), test_packets::build_packet(second));

  ReadOptions split;
  split.split_scan_size = GetParam() ? 1 : kSplitScanSize;
  split.split_scan_waits = GetParam();
  MailFile a;
  MailFile b;
  ASSERT_EQ(0, read_packet(b, dir.file("second.pkt"), ReadOptions{}));
  ASSERT_EQ(0, read_packet(a, dir.file("first.pkt"), split));
  // Both are open and held for writing at once, each with its own list.
  ASSERT_NE(nullptr, a.stream);
  ASSERT_NE(nullptr, b.stream);
  EXPECT_FALSE(a.read_only);
  EXPECT_FALSE(b.read_only);
  EXPECT_EQ((std::vector<std::string>{"first one", "first two", "first three"}), subjects(a));
  EXPECT_EQ(std::vector<std::string>{"second one"}, subjects(b));
  // Each message took the zone its own packet's header gives.
  EXPECT_EQ(2, a.head->orig.zone);
  EXPECT_EQ(1, b.head->orig.zone);

  const std::string joined = dir.file("joined.pkt");
  ASSERT_EQ(0, write_joined(b, a, joined));
  MailFile c;
  ASSERT_EQ(0, read_packet(c, joined, ReadOptions{}));
  EXPECT_FALSE(c.packet_damaged);
  EXPECT_EQ((std::vector<std::string>{"second one", "first one", "first two", "first three"}),
            subjects(c));
  std::vector<std::string> expected = texts(b);
  for (const std::string& text : texts(a)) expected.push_back(text);
  EXPECT_EQ(expected, texts(c));
  // The copies sit under the second packet's header: their zone is now its zone.
  for (const Message* m = c.head; m != nullptr; m = m->next) EXPECT_EQ(1, m->orig.zone);
  EXPECT_EQ(b.header.bytes, c.header.bytes);
  EXPECT_TRUE(prompts.errors.empty());

  // The sources are as they were read, and each closes on its own.
  EXPECT_EQ(3u, a.message_count);
  EXPECT_EQ(1u, b.message_count);
  close_message_file(a);
  EXPECT_NE(nullptr, b.stream);
  close_message_file(b);
  close_message_file(c);
}

INSTANTIATE_TEST_SUITE_P(OneAndTwoThreads, TwoOpenFiles, ::testing::Bool());

}  // namespace
}  // namespace satchel
