// Kept texts: each reads back whole, whatever its length, however many share the arena, and
// the message addresses that keep their domains there.
#include "model/text_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/message.h"
#include "screen/open_file.h"

namespace satchel {
namespace {

// Lengths around the two-byte length's limit and past a chunk, between many short ones.
TEST(TextArena, TextsOfEveryLengthReadBackWhole) {
  TextArena arena;
  std::vector<std::string> texts;
  for (std::size_t length : {std::size_t{1}, std::size_t{255}, std::size_t{256},
                             kLongTextMark - 1, kLongTextMark, kLongTextMark + 1,
                             std::size_t{3} << 20})
    for (int copy = 0; copy < 3; ++copy)
      texts.push_back(std::string(length, static_cast<char>('a' + copy)) + "|" +
                      std::to_string(texts.size()));
  for (int i = 0; i < 20000; ++i) texts.push_back("Sysop " + std::to_string(i));
  std::vector<HeldText> kept;
  for (const std::string& text : texts) kept.push_back(arena.keep(text.data(), text.size()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(texts[i].size(), kept[i].size()) << i;
    ASSERT_TRUE(kept[i] == texts[i]) << i;
  }
}

TEST(TextArena, EmptyKeptTextDiffersFromNone) {
  TextArena arena;
  const HeldText empty = arena.keep("x", 0);
  EXPECT_TRUE(empty.kept());
  EXPECT_TRUE(empty.empty());
  EXPECT_STREQ("", empty.data());
  EXPECT_FALSE(HeldText().kept());
  OptionalHeldText area;
  EXPECT_FALSE(area.has_value());
  EXPECT_EQ("<Netmail>", area.value_or("<Netmail>"));
  area = empty;
  EXPECT_TRUE(area.has_value());
  EXPECT_EQ("", area.value_or("<Netmail>"));
}

// A domain goes into the record as a shared text and comes back cut as FidoAddress holds it.
TEST(MessageAddress, KeepsTheDomainAndGivesTheLibraryItsAddress) {
  MailFile file;
  FidoAddress given{2, 5020, 1042, 3, "fidonet"};
  MessageAddress kept;
  kept.assign(file, given);
  MessageAddress other;
  other.assign(file, given);
  EXPECT_EQ("fidonet", kept.domain.view());
  EXPECT_EQ(kept.domain.data(), other.domain.data());  // one copy for every message
  FidoAddress back = kept;
  char text[40];
  EXPECT_STREQ("2:5020/1042.3@fidonet", FIDOADDR2STR(&back, text));
  kept.assign(file, FidoAddress{1, 2, 3, 0, ""});
  EXPECT_FALSE(kept.domain.kept());
  back = kept;
  EXPECT_STREQ("1:2/3", FIDOADDR2STR(&back, text));
}

}  // namespace
}  // namespace satchel
