// Writing packets byte for byte: the rewrite of the open packet without removed messages, new
// packets of the chosen messages, appending, and the refusals that keep a packet whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "../model/packet_fixture.h"
#include "../model/stored_message_builder.h"
#include "model/stored_messages.h"
#include "operations/message_commands.h"
#include "operations/new_packet_settings.h"
#include "operations/packet_writer.h"
#include "screen/open_file.h"

using namespace satchel;
using test_files::read_file;
using test_files::write_file;
using test_packets::build_packet;
using test_packets::MessageFields;
using test_packets::PacketPlan;

namespace {

class PacketWriterTest : public PacketFixture {
 protected:
  void mark(std::initializer_list<int> indexes) {
    auto list = messages();
    for (int i : indexes) list[static_cast<std::size_t>(i)]->mark = '*';
  }
  // The files of the packet's directory other than the packet itself (left-over work files).
  int other_files() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().string() != path) ++count;
    return count;
  }
};

// Texts that a rebuilt message would change: a final CR, LF line ends, a line far longer than
// any line buffer, an origin line closed by the NUL, full-length names, a cost.
std::vector<MessageFields> awkward_messages() {
  std::vector<MessageFields> list(5);
  list[0].text = "Ends with CR\r";
  list[1].text = "LF\nline\nends\n";
  list[1].cost = 77;
  list[2].text = std::string(20000, 'x') + "\rshort\r";
  list[3].text = "AREA:TEST\r\x01MSGID: 2:5020/1 1234\rbody\r * Origin: x (2:5020/1)";
  list[3].from = std::string(35, 'F');
  list[3].to = std::string(35, 'T');
  list[4].text = "";
  list[4].attributes = 0x0181;
  for (std::size_t i = 0; i < list.size(); ++i) list[i].subject = "S" + std::to_string(i);
  return list;
}

TEST_F(PacketWriterTest, DeleteKeepsEveryOtherMessageByteForByte) {
  for (int removed = 0; removed < 5; ++removed) {
    SCOPED_TRACE(removed);
    PacketPlan plan;
    plan.messages = awkward_messages();
    ASSERT_EQ(0, load(plan));
    mark({removed});
    ASSERT_EQ(0, remove_chosen(path));
    plan.messages.erase(plan.messages.begin() + removed);
    EXPECT_EQ(build_packet(plan), read_file(path));
    EXPECT_TRUE(program_state().reload_requested);
    EXPECT_TRUE(collection().packet_rewritten);
    EXPECT_EQ(0, other_files());
    EXPECT_TRUE(prompts.errors.empty());
    close_message_file(collection());
    reset_file_state();
  }
}

// A missing end word, or a last text cut off by the end of the file, stop the scan with the
// packet marked damaged; nothing lies beyond, so a Delete loses nothing and mends the end.
TEST_F(PacketWriterTest, DeleteMendsAPacketThatEndsEarly) {
  struct Case {
    const char* name;
    bool end_word;
    bool last_nul;
  };
  for (const Case& c : {Case{"no end word", false, true}, Case{"cut text", false, false}}) {
    SCOPED_TRACE(c.name);
    PacketPlan plan;
    plan.messages = awkward_messages();
    plan.messages.back().text = "last text";
    plan.messages.back().text_nul = c.last_nul;
    plan.end_word = c.end_word;
    ASSERT_EQ(0, load(plan));
    ASSERT_TRUE(collection().packet_damaged);
    prompts.errors.clear();
    mark({1});
    ASSERT_EQ(0, remove_chosen(path));
    plan.messages.erase(plan.messages.begin() + 1);
    plan.messages.back().text_nul = true;
    plan.end_word = true;
    EXPECT_EQ(build_packet(plan), read_file(path));
    close_message_file(collection());
    reset_file_state();
  }
}

TEST_F(PacketWriterTest, DeletingEveryMessageLeavesHeaderAndEndWord) {
  PacketPlan plan;
  plan.messages = awkward_messages();
  ASSERT_EQ(0, load(plan));
  mark({0, 1, 2, 3, 4});
  ASSERT_EQ(0, remove_chosen(path));
  const std::string bytes = read_file(path);
  ASSERT_EQ(60u, bytes.size());
  EXPECT_EQ(build_packet(plan).substr(0, 58), bytes.substr(0, 58));
  EXPECT_EQ(std::string(2, '\0'), bytes.substr(58));
}

// The packet of `plan` and one more message whose to-name is `to`, ended by the end of the
// file `cut` bytes into that name (or, when `cut` goes past it, further on in that message).
std::string cut_before_text(const PacketPlan& plan, const std::string& to, std::size_t cut) {
  PacketPlan longer = plan;
  longer.messages.emplace_back();
  longer.messages.back().to = to;
  const std::string bytes = build_packet(longer);
  return bytes.substr(0, bytes.rfind(to) + cut);
}

TEST_F(PacketWriterTest, DamagedOrReadOnlyPacketsAreNotRewritten) {
  struct Case {
    const char* name;
    std::string bytes;
    bool read_only;
    const char* error;
  };
  PacketPlan good;
  good.messages = awkward_messages();
  PacketPlan bad_separator = good;
  bad_separator.messages[2].separator = 7;
  PacketPlan trailing = good;
  // NUL and Ctrl-Z padding after the end word is no damage; anything else is.
  trailing.trailing = std::string(18, '\0') + "junk";
  const Case cases[] = {
      {"bad separator", build_packet(bad_separator), false, "is damaged"},
      {"data after the end word", build_packet(trailing), false, "is damaged"},
      {"last message cut in its names", cut_before_text(good, "Cutoff", 3), false, "is damaged"},
      {"read-only", build_packet(good), true, "is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, load(c.bytes));
    collection().read_only = c.read_only;
    prompts.errors.clear();
    mark({0});
    EXPECT_EQ(1, remove_chosen(path));
    ASSERT_EQ(1u, prompts.errors.size());
    EXPECT_NE(std::string::npos, prompts.errors[0].find(c.error)) << prompts.errors[0];
    EXPECT_EQ(c.bytes, read_file(path));
    EXPECT_EQ(0, other_files());
    close_message_file(collection());
    reset_file_state();
  }
}

// The packet as it stands after the header: its messages and the end word.
std::string body(const std::string& packet) {
  return packet.substr(58);
}

// A message the file cut off before its text began cannot be written again: its names would
// take the NULs that follow it. The writers refuse it whoever calls them; the messages before
// it, and a message cut off inside its text, are written whole.
TEST_F(PacketWriterTest, WritersRefuseAMessageCutOffBeforeItsText) {
  struct Case {
    const char* name;
    std::size_t cut;  // bytes of the last message kept after its to-name began
    bool refused;
  };
  // The last message's fields: "To\0" "Sysop\0" "Hello\0", then its text.
  const Case cases[] = {
      {"inside the to-name", 1, true},
      {"inside the subject", 10, true},
      {"before the subject's NUL", 14, true},
      {"after the subject's NUL", 15, false},
      {"inside the text", 18, false},
  };
  PacketPlan plan;
  plan.messages = awkward_messages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, load(cut_before_text(plan, "To", c.cut)));
    ASSERT_TRUE(collection().packet_damaged);
    ASSERT_EQ(6u, collection().message_count);
    prompts.errors.clear();
    const std::string copy = dir.file("copy.pkt");

    // A copy of the cut message; then a rewrite through the writer itself, as a caller of
    // the library could ask for.
    mark({5});
    EXPECT_EQ(c.refused ? 1 : 0, write_packet_file(copy, 0));
    EXPECT_EQ(!c.refused, std::filesystem::exists(copy));
    {
      std::FILE* out = std::tmpfile();
      ASSERT_NE(nullptr, out);
      EXPECT_EQ(c.refused ? 1 : 0, write_packet(PacketMode::kUnmarked, out, path));
      std::fclose(out);
    }
    if (c.refused) {
      EXPECT_EQ((std::vector<std::string>{
                    "Packet '" + path + "' is damaged.\nIts last message can't be written.",
                    "Packet '" + path + "' is damaged.\nMessages can't be moved or deleted."}),
                prompts.errors);
    } else {
      EXPECT_TRUE(prompts.errors.empty());
    }

    // The complete messages of the same packet are copied all the same (to a new file: a new
    // target never replaces one that exists).
    std::filesystem::remove(copy);
    messages()[5]->mark = ' ';
    mark({0, 4});
    ASSERT_EQ(0, write_packet_file(copy, 0));
    PacketPlan expected;
    expected.messages = {plan.messages[0], plan.messages[4]};
    EXPECT_EQ(body(build_packet(expected)), body(read_file(copy)));
    std::filesystem::remove(copy);
    EXPECT_EQ(0, other_files());
    close_message_file(collection());
    reset_file_state();
  }
}

TEST_F(PacketWriterTest, NewPacketHoldsTheChosenMessagesUnderANewHeader) {
  PacketPlan plan;
  plan.messages = awkward_messages();
  ASSERT_EQ(0, load(plan));
  mark({1, 2, 3});
  NewPacketSettings& settings = new_packet_settings();
  FIDOSTR2ADDR("2:5020/1234.56", &settings.orig, nullptr);
  FIDOSTR2ADDR("2:5020/1", &settings.dest, nullptr);
  settings.password = "SECRET";
  const std::string target = dir.file("new.pkt");
  ASSERT_EQ(0, write_packet_file(target, 0));

  const std::string bytes = read_file(target);
  PacketPlan expected;
  expected.messages = {plan.messages[1], plan.messages[2], plan.messages[3]};
  EXPECT_EQ(body(build_packet(expected)), body(bytes));
  PacketHeader header;
  std::memcpy(header.bytes.data(), bytes.data(), 58);
  using namespace packet_field;
  EXPECT_EQ(2, header.word(kPacketType));
  EXPECT_EQ(0xFFFF, header.word(kOrigNet));  // a point: the net moves to the auxiliary net
  EXPECT_EQ(5020, header.word(kAuxNet));
  EXPECT_EQ(56, header.word(kOrigPoint));
  EXPECT_EQ(1234, header.word(kOrigNode));
  EXPECT_EQ(0xFE, header.bytes[kProductLow]);
  EXPECT_EQ(1, header.word(kCapability));
  EXPECT_EQ(0x0100, header.word(kCapabilityCopy));
  EXPECT_EQ(0, std::memcmp(header.bytes.data() + kProductData, "SCHL", 4));
  EXPECT_EQ("SECRET", packet_password(header));
  EXPECT_EQ("2:5020/1234.56", address_text(packet_orig_address(header)));
  EXPECT_EQ("2:5020/1", address_text(packet_dest_address(header)));
  EXPECT_LT(header.word(kMonth), 12);
}

TEST_F(PacketWriterTest, CopyToANewPacketAndBackRoundTrips) {
  PacketPlan plan;
  plan.messages = awkward_messages();
  ASSERT_EQ(0, load(plan));
  mark({0, 1, 2, 3, 4});
  ASSERT_EQ(0, write_packet_file(dir.file("b.pkt"), 0));
  close_message_file(collection());
  reset_file_state();
  ASSERT_EQ(0, read_packet(collection(), dir.file("b.pkt"), configured_read_options()));
  mark({0, 1, 2, 3, 4});
  ASSERT_EQ(0, write_packet_file(dir.file("c.pkt"), 0));
  EXPECT_EQ(body(build_packet(plan)), body(read_file(dir.file("b.pkt"))));
  EXPECT_EQ(body(build_packet(plan)), body(read_file(dir.file("c.pkt"))));
}

TEST_F(PacketWriterTest, AppendGoesAfterTheLastCompleteMessage) {
  struct Case {
    const char* name;
    bool end_word;
    bool last_nul;
    std::string trailing;
  };
  const Case cases[] = {
      {"with end word", true, true, ""},
      {"without end word", false, true, ""},
      {"last text cut off", false, false, ""},
      {"zeros after the end word", true, true, std::string(6, '\0')},
  };
  PacketPlan source;
  source.messages = awkward_messages();
  ASSERT_EQ(0, load(source));
  mark({0, 4});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PacketPlan target;
    target.header.password = "OLD";
    target.messages.resize(2);
    target.messages[1].text = "cut here";
    target.messages[1].text_nul = c.last_nul;
    target.end_word = c.end_word;
    target.trailing = c.trailing;
    const std::string target_path = dir.file("target.pkt");
    write_file(target_path, build_packet(target));
    ASSERT_EQ(0, write_packet_file(target_path, 1));

    PacketPlan expected = target;
    expected.messages[1].text_nul = true;
    expected.messages.push_back(source.messages[0]);
    expected.messages.push_back(source.messages[4]);
    expected.end_word = true;
    expected.trailing.clear();
    EXPECT_EQ(build_packet(expected), read_file(target_path));
  }
  EXPECT_EQ(1, other_files());  // target.pkt, and no work file
}

// A line break ends a name as it ends a line: a subject "Re: one" CR LF "two" NUL is the
// subject "Re: one" and the text "two", closed by that NUL. The new messages go after it, where
// the reader looks for them.
TEST_F(PacketWriterTest, AppendFindsTheEndWhereTheReaderDoes) {
  PacketPlan source;
  source.messages = awkward_messages();
  ASSERT_EQ(0, load(source));
  mark({0, 4});
  for (const char* line_end : {"\r", "\n", "\r\n", "\n\r"}) {
    SCOPED_TRACE(testing::PrintToString(line_end));
    PacketPlan target;
    target.messages.resize(2);
    target.messages[1].subject = std::string("Re: one") + line_end + "two";
    target.messages[1].text = "";
    target.messages[1].text_nul = false;  // the subject's NUL closes the text
    const std::string target_path = dir.file("target.pkt");
    write_file(target_path, build_packet(target));
    ASSERT_EQ(0, write_packet_file(target_path, 1));

    PacketPlan expected = target;
    expected.messages.push_back(source.messages[0]);
    expected.messages.push_back(source.messages[4]);
    EXPECT_EQ(build_packet(expected), read_file(target_path));
  }
}

TEST_F(PacketWriterTest, AppendToAFileThatIsNoSoundPacketChangesNothing) {
  PacketPlan source;
  source.messages = awkward_messages();
  ASSERT_EQ(0, load(source));
  mark({0});
  PacketPlan type3;
  type3.header.packet_type = 3;
  PacketPlan bad_separator;  // messages put after it would never be read
  bad_separator.messages.resize(2);
  bad_separator.messages[1].separator = 0x1234;
  // Mail after a stray end word: the reader stops at the end word, salvage finds the rest.
  PacketPlan stray_end;
  stray_end.messages.resize(2);
  stray_end.trailing = build_packet(bad_separator).substr(58);
  PacketPlan cut_fixed;  // the file ends inside a message's fixed fields
  cut_fixed.messages.resize(1);
  cut_fixed.end_word = false;
  cut_fixed.trailing = std::string("\2\0\1\0\2\0", 6);
  const std::string target = dir.file("t.pkt");
  const std::string damaged = "Packet '" + target + "' is damaged.\nMessages can't be appended to it.";
  const std::pair<std::string, std::string> cases[] = {
      {"short", "Error read file '" + target + "'"},
      {build_packet(type3), "File '" + target + "' is't PKT"},
      {build_packet(bad_separator), damaged},
      {build_packet(stray_end), damaged},
      {build_packet(cut_fixed), damaged},
  };
  for (const auto& [bytes, error] : cases) {
    prompts.errors.clear();
    write_file(target, bytes);
    EXPECT_NE(0, write_packet_file(target, 1));
    EXPECT_EQ(bytes, read_file(target));
    EXPECT_EQ(std::vector<std::string>{error}, prompts.errors);
  }
  EXPECT_EQ(1, other_files());
}

// A stored message becomes a packed message once: each line with one CR, the last piece as
// it is; names cut to the 35 characters a packet holds.
TEST_F(PacketWriterTest, StoredMessagesAreConvertedOnce) {
  const std::string area = dir.file("area");
  std::filesystem::create_directory(area);
  test_stored::StoredFields message;
  message.from = std::string(36, 'F');
  message.lines = {"first", std::string(9000, 'y')};
  std::string bytes = test_stored::stored_message(message);  // lines end in CR, then the NUL
  bytes.insert(bytes.size() - 1, "tail");                    // a last piece without a line end
  write_file(area + "/1.msg", bytes);
  ASSERT_EQ(0, load_message_directory(collection(), area, configured_read_options()));
  ASSERT_EQ(1u, collection().message_count);
  collection().head->mark = '*';
  ASSERT_EQ(0, write_packet_file(dir.file("out.pkt"), 0));

  MessageFields expected;
  expected.orig_net = message.orig_net;
  expected.orig_node = message.orig_node;
  expected.dest_net = message.dest_net;
  expected.dest_node = message.dest_node;
  expected.date = message.date;
  expected.from = std::string(35, 'F');
  expected.to = message.to;
  expected.subject = message.subject;
  expected.text = "first\r" + std::string(9000, 'y') + "\rtail";
  PacketPlan plan;
  plan.messages = {expected};
  EXPECT_EQ(body(build_packet(plan)), body(read_file(dir.file("out.pkt"))));
}

}  // namespace
