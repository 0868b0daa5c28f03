// Reading the open packet past its damage: the list becomes what the salvage reader found,
// with the recovered messages marked, the ranges kept and every field read as for any packet.
#include "model/packet_salvage.h"

#include <gtest/gtest.h>

#include "operations/packet_writer.h"
#include "packet_fixture.h"
#include "screen/open_file.h"

using namespace satchel;

namespace {

test_packets::MessageFields message(const std::string& from, const std::string& text) {
  test_packets::MessageFields m;
  m.from = from;
  m.text = text;
  return m;
}

TEST(PacketSalvageModel, RangeTextsNameOffsetLengthAndCause) {
  EXPECT_EQ("0x0000012A  17 bytes  junk", damaged_range_text({0x12A, 17, FIDOPKT_JUNK}));
  EXPECT_EQ("0x00000040  2 bytes  bad type word",
            damaged_range_text({0x40, 2, FIDOPKT_BAD_TYPE}));
  EXPECT_EQ("0x00000100  no end word", damaged_range_text({0x100, 0, FIDOPKT_MISSING_END}));
  EXPECT_EQ("0x00000100  1 byte  missing end", damaged_range_text({0x100, 1, FIDOPKT_MISSING_END}));
  EXPECT_STREQ("cut field", damage_cause_text(FIDOPKT_CUT_FIELD));
}

class PacketSalvageList : public PacketFixture {};

TEST_F(PacketSalvageList, RecoveredMessagesJoinTheListAndMoveStaysRefused) {
  const std::string first = test_packets::message_bytes(message("Ann", "One\r"));
  const std::string second =
      test_packets::message_bytes(message("Bob", "AREA:TEST\r\x01MSGID: 2:5020/1 1\rTwo\r"));
  const std::string junk = "\xFF\xFE junk";
  ASSERT_EQ(0, load(test_packets::header_bytes({}) + first + junk + second));
  ASSERT_TRUE(collection().packet_damaged);
  ASSERT_EQ(1u, collection().message_count);

  ASSERT_EQ(0, read_past_damage(collection(), configured_read_options()));
  EXPECT_TRUE(collection().salvaged);
  EXPECT_TRUE(collection().packet_damaged);
  const std::vector<Message*> list = messages();
  ASSERT_EQ(2u, list.size());
  // The junk right after the first message may be where its text was cut: recovered. The
  // second reads whole and the file ends after it (without the end word): sound.
  EXPECT_EQ("Ann", list[0]->from);
  EXPECT_TRUE(list[0]->recovered);
  EXPECT_EQ("Bob", list[1]->from);
  EXPECT_FALSE(list[1]->recovered);
  EXPECT_EQ("TEST", list[1]->area.value_or(""));
  EXPECT_EQ("2:5020/1", address_text(list[1]->orig));
  const long second_at = static_cast<long>(58 + first.size() + junk.size());
  EXPECT_EQ(second_at + 2, list[1]->location);
  ASSERT_EQ(2u, collection().damaged_ranges.size());
  EXPECT_EQ(second_at - static_cast<long>(junk.size()), collection().damaged_ranges[0].offset);
  EXPECT_EQ(FIDOPKT_JUNK, collection().damaged_ranges[0].cause);
  EXPECT_EQ(FIDOPKT_MISSING_END, collection().damaged_ranges[1].cause);

  // Even with nothing lost past the last message, a rewrite would drop the junk.
  prompts.errors.clear();
  EXPECT_EQ(1, check_packet_rewritable(path));
  ASSERT_EQ(1u, prompts.errors.size());
  EXPECT_NE(std::string::npos, prompts.errors[0].find("Messages can't be moved or deleted."));

  // The next packet starts without ranges.
  close_message_file(collection());
  reset_file_state();
  EXPECT_FALSE(collection().salvaged);
  EXPECT_TRUE(collection().damaged_ranges.empty());
}

}  // namespace
