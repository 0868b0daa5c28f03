// Starting a reply: subject, initials, the quote of the original's text, and what a real
// packet's message gives the reply.
#include "model/reply_draft.h"

#include <gtest/gtest.h>

#include "model/message_search.h"
#include "packet_fixture.h"
#include "screen/open_file.h"
#include "test_paths.h"

namespace satchel {
namespace {

TEST(ReplyDraft, SubjectAndInitials) {
  // A reply prefix already there stays exactly as typed, in either case and with or without a
  // space after the colon, so prefixes don't pile up. "Reply wanted" shows that the letters alone
  // don't count as one.
  const std::pair<const char*, const char*> subjects[] = {
      {"Hello", "Re: Hello"}, {"Re: Hello", "Re: Hello"}, {"RE:Hello", "RE:Hello"},
      {"re: re: x", "re: re: x"}, {"  Spaced", "Re: Spaced"}, {"", "Re: "},
      {"Reply wanted", "Re: Reply wanted"}};
  for (const auto& [subject, reply] : subjects) EXPECT_EQ(reply, reply_subject(subject)) << subject;
  // The first letters of the first and last words count: "John Q. Public" gives "JP". The Cyrillic
  // row fails if single bytes are taken instead of whole UTF-8 characters, and words without
  // letters give nothing.
  const std::pair<const char*, const char*> names[] = {
      {"Ivan Petrov", "IP"}, {"rushfan", "R"}, {"John Q. Public", "JP"}, {"  Ann   Able ", "AA"},
      {"Иван Петров", "ИП"}, {"", ""}, {"-- --", ""}};
  for (const auto& [name, initials] : names) EXPECT_EQ(initials, author_initials(name)) << name;
}

TEST(ReplyDraft, QuoteLeavesControlLinesOutAndRewrapsParagraphs) {
  Message record;
  // Control lines stand at both ends of the text. Of the two lines starting with "---", only the
  // one just before the origin line may go; the other is ordinary text.
  const std::string text =
      "AREA:TEST\r\x01MSGID: 2:5020/9 0000beef\r\x01TZUTC: 0300\r"
      "Hello All!\r\r"
      "This first paragraph is written over several short lines that\r"
      "a reply joins again and wraps within seventy-nine columns with\r"
      "the initials in front of each line it makes.\r\r"
      " AB> an older quote stays as it was, however long it is, and is never wrapped again at all\r"
      "XY>another one\r"
      "--- not a tear line: text follows\r"
      "Bye\r\r\r"
      "A long line that ran past the width when it was written, as soft-wrapped paragraphs do in many editors\r"
      "Regards,\r  Ivan\r"
      "--- Editor 1.0\r * Origin: Somewhere (2:5020/9)\rSEEN-BY: 5020/1 9\r\x01PATH: 5020/9\r";
  // The " IP>" prefixes expected below come from this name.
  record.from = keep_text(collection(), "Ivan Petrov");
  RepliedMessage original = replied_message(record, text, 437);
  EXPECT_EQ("2:5020/9 0000beef", original.msgid);
  // Joined lines fill up to 79 columns, prefix included: the first ends at column 74 after
  // "reply", since " joins" would make 80. Older quotes get no second prefix, the two blank lines
  // after "Bye" become one, and "Regards," is not joined to the overlong line before it.
  EXPECT_EQ(
      " IP> Hello All!\n"
      "\n"
      " IP> This first paragraph is written over several short lines that a reply\n"
      " IP> joins again and wraps within seventy-nine columns with the initials in\n"
      " IP> front of each line it makes.\n"
      "\n"
      " AB> an older quote stays as it was, however long it is, and is never wrapped again at all\n"
      "XY>another one\n"
      " IP> --- not a tear line: text follows\n"
      " IP> Bye\n"
      "\n"
      " IP> A long line that ran past the width when it was written, as soft-wrapped\n"
      " IP> paragraphs do in many editors\n"
      " IP> Regards,\n"
      " IP> Ivan\n",
      quoted_text(original));
  // Looking in the body, not the finished quote, shows that replied_message already dropped these
  // lines.
  for (const std::string& line : {std::string("--- Editor 1.0"), std::string(" * Origin:")})
    for (const std::string& kept : original.body) EXPECT_EQ(std::string::npos, kept.find(line));
  // A word longer than the line has one of its own.
  original.body = {"short " + std::string(90, 'w') + " end"};
  // The flags go with the body lines one to one, so both are replaced together.
  original.body_quoted = {false};
  EXPECT_EQ(" IP> short\n IP> " + std::string(90, 'w') + "\n IP> end\n", quoted_text(original));
}

class ReplyToPacket : public PacketFixture {};

TEST_F(ReplyToPacket, EchomailOfARealPacketGivesRecipientAreaAndReply) {
  const std::string fixture = test_paths::fixture("0d73f767.pkt");
  if (fixture.empty()) GTEST_SKIP() << "shared fixtures absent";
  ASSERT_EQ(0, read_packet(collection(), fixture, configured_read_options()));
  // Stops the test here if the list is empty, as the lines below use its first message.
  ASSERT_EQ(1u, messages().size());
  std::string text;
  ASSERT_TRUE(read_message_text(collection(), *messages()[0], text));
  DraftHeader header;
  DraftSettings settings;
  // Fills the header and settings passed in and returns the quote.
  const std::string quote = start_reply(replied_message(*messages()[0], text, 437), header, settings);
  EXPECT_EQ("rushfan", header.to);
  EXPECT_EQ("21:1/2", address_text(header.to_address));
  EXPECT_EQ("Re: test 4", header.subject);
  EXPECT_EQ("TEST", header.area);
  // The original's whole MSGID value, address and serial, links the reply to it.
  EXPECT_EQ("21:1/2 43fa10eb", settings.reply);
  EXPECT_EQ(" R> this is test #4.\n\n R> Rushfan\n", quote);
}

}  // namespace
}  // namespace satchel
