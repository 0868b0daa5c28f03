// The set of mail that declares none: satchel.conf's reader, its [charsets] rules and their
// patterns, and the decision a packet's or a directory's messages get when they are read.
#include "model/undeclared_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings_file.h"
#include "model/stored_messages.h"
#include "packet_builder.h"
#include "packet_fixture.h"
#include "screen/open_file.h"
#include "stored_message_builder.h"

namespace satchel {
namespace {

TEST(SettingsFile, LinesSectionsCommentsAndErrors) {
  const SettingsFile file = parse_settings(
      "top = before any section\r\n"
      "# comment\n"
      "  ; another\n"
      "\n"
      "[ CharSets ]\r"
      "area R50.* =  CP866  \n"
      "address 2:5020/* = KOI8-R\n"
      "empty =\n"
      "no equals here\n"
      "= no key\n"
      "[broken\n"
      "[Later]\n"
      "a = b = c");
  // Section names lose their outer blanks and their case, while keys keep their case. A line
  // splits at its first equals sign, so "a = b = c" gives the value "b = c". An empty value is
  // kept, an empty key is an error.
  struct Row {
    const char* section;
    const char* key;
    const char* value;
    int line;
  } rows[] = {{"", "top", "before any section", 1},
              {"charsets", "area R50.*", "CP866", 6},
              {"charsets", "address 2:5020/*", "KOI8-R", 7},
              {"charsets", "empty", "", 8},
              {"later", "a", "b = c", 13}};
  // ASSERT, because the loop below indexes the settings by the expected rows.
  ASSERT_EQ(std::size(rows), file.settings.size());
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rows[i].section, file.settings[i].section) << i;
    EXPECT_EQ(rows[i].key, file.settings[i].key) << i;
    EXPECT_EQ(rows[i].value, file.settings[i].value) << i;
    EXPECT_EQ(rows[i].line, file.settings[i].line) << i;
  }
  // A bad line is reported by its number and reading goes on, so the section after the broken one
  // is still found.
  EXPECT_EQ((std::vector<std::string>{"line 9: not \"key = value\"", "line 10: not \"key = value\"",
                                      "line 11: a section without its ]"}),
            file.errors);
  EXPECT_EQ(3u, file.section("charsets").size());
}

TEST(CharsetRules, PatternsAndTheLinesThatAreNone) {
  std::vector<std::string> errors;
  const std::vector<CharsetRule> rules = charset_rules(parse_settings("[charsets]\n"
                                                                      "area R50.* = CP866\n"
                                                                      "address 2:50?\?/* = koi8-r\n"
                                                                      "area = CP866\n"
                                                                      "areas X = CP866\n"
                                                                      "area SU.* = KLINGON\n"),
                                                       errors);
  ASSERT_EQ(2u, rules.size());
  EXPECT_TRUE(rules[0].by_area);
  EXPECT_EQ("R50.*", rules[0].pattern);
  EXPECT_EQ(866, rules[0].charset);
  EXPECT_FALSE(rules[1].by_area);
  // The name was written in small letters, so character set names are matched without case.
  EXPECT_EQ(20866, rules[1].charset);
  EXPECT_EQ((std::vector<std::string>{"line 4: no pattern",
                                      "line 5: not \"area PATTERN\" or \"address PATTERN\"",
                                      "line 6: unknown character set \"KLINGON\""}),
            errors);

  struct Match {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"R50.*", "r50.sysop", true},
      {"R50.*", "R50.", true},
      {"R50.*", "R50", false},
      {"*.SYSOP", "R50.SYSOP", true},
      {"2:5020/*", "2:5020/1.5", true},
      {"2:5020/*", "2:50200/1", false},
      {"2:50?\?/*", "2:5030/7", true},
      {"2:50?\?/*", "2:503/7", false},
      {"*a*b*c", "xaxbxxc", true},
      {"*a*b*c", "xaxbxxcd", false},
      {"", "", true},
      {"", "x", false},
      {"**", "", true},
      {"a?c", "abc", true},
  };
  // A pattern has to cover the whole text, without regard to case. A star may stand for nothing,
  // so "R50.*" takes "R50." but not "R50". A question mark is exactly one character: in "2:503/7"
  // the two of them use up "3/", and no slash is left to match.
  for (const Match& c : cases)
    EXPECT_EQ(c.matches, pattern_matches(c.pattern, c.text)) << c.pattern << " " << c.text;
}

class UndeclaredMessages : public PacketFixture {
 protected:
  void TearDown() override {
    // The rules outlive a test, so they are cleared here; otherwise the next test's messages would
    // get their sets from them.
    set_charset_rules({});
    PacketFixture::TearDown();
  }
};

TEST_F(UndeclaredMessages, APacketsMessagesGetTheirSetWhenRead) {
  // The rules must be in place before the load, because a message gets its set while it is read.
  set_charset_rules({{true, "R50.*", 1251}});
  auto echo = [](const std::string& area, const std::string& text) {
    test_packets::MessageFields m;
    m.text = "AREA:" + area + "\r" + text;
    return m;
  };
  const std::string cp866 = "\x8F\xE0\xA8\xA2\xA5\xE2 \xA2\xE1\xA5\xAC!\r";  // Привет всем!
  test_packets::PacketPlan plan;
  plan.messages = {echo("R50.SYSOP", cp866), echo("OTHER", cp866), echo("OTHER", "Hello\r"),
                   echo("OTHER",
                        "\x01"
                        "CHRS: KOI8-R 2\r" +
                            cp866)};
  ASSERT_EQ(0, load(plan));
  const std::vector<Message*> m = messages();
  ASSERT_EQ(4u, m.size());
  // The first three messages declare nothing, so charset stays 0. The first has code page 866
  // bytes, yet the area rule's 1251 wins over a guess and is not marked as one. The second matches
  // no rule, and 866 is guessed from its bytes. The third is plain ASCII, gives nothing to guess
  // from, and falls back to the 437 passed in. The fourth declares KOI8-R, which holds even though
  // its bytes are 866.
  struct Want {
    int charset, undeclared;
    bool guessed;
    int decoded;
  } want[] = {
      {0, 1251, false, 1251}, {0, 866, true, 866}, {0, 0, false, 437}, {20866, 0, false, 20866}};
  for (std::size_t i = 0; i < m.size(); ++i) {
    EXPECT_EQ(want[i].charset, m[i]->charset) << i;
    EXPECT_EQ(want[i].undeclared, m[i]->undeclared_charset) << i;
    EXPECT_EQ(want[i].guessed, m[i]->charset_guessed) << i;
    EXPECT_EQ(want[i].decoded, decoded_charset(*m[i], 437)) << i;
  }
}

TEST_F(UndeclaredMessages, StoredMessagesToo) {
  test_stored::StoredFields undeclared;
  undeclared.from = "\x91\xA5\xE0\xA3\xA5\xA9";  // Сергей in 866
  // No rules are set in this test, so 866 can only come from a guess.
  undeclared.lines = {"\x82\xEB\xE8\xA5\xAB \xAD\xAE\xA2\xEB\xA9 \xAD\xAE\xA4\xAB\xA8\xE1\xE2."};
  test_stored::StoredFields late_chrs;  // a CHRS line after the text the scan reads
  late_chrs.lines = {"first", "second",
                     "\x01"
                     "CHRS: LATIN-1 2",
                     "caf\xE9"};
  // The file names fix the order in the list: the undeclared message is m[0], the one with the
  // CHRS line m[1].
  test_files::write_file(dir.file("1.msg"), test_stored::stored_message(undeclared));
  test_files::write_file(dir.file("2.msg"), test_stored::stored_message(late_chrs));
  ASSERT_EQ(0, load_message_directory(collection(), dir.path(), configured_read_options()));
  const std::vector<Message*> m = messages();
  ASSERT_EQ(2u, m.size());
  EXPECT_EQ(866, decoded_charset(*m[0], 437));
  EXPECT_TRUE(m[0]->charset_guessed);
  // The declared set is found although two lines of text come before it, and so no guess is made.
  EXPECT_EQ(28591, m[1]->charset);
  EXPECT_FALSE(m[1]->charset_guessed);
}

}  // namespace
}  // namespace satchel
