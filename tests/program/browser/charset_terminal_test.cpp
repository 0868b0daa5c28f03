// Mail in several character sets in one packet, as a user meets it: every message shows its
// own text in the list, the quick view and the viewer, decoded by its CHRS control line.
// The bytes of the test messages are made with the C library's own converter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiled_locale.h"
#include "encoded_text.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;
using test_terminal::PtyTerminal;

using test_text::encode;

std::size_t characters(const std::string& utf8) {
  std::size_t count = 0;
  for (char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

std::string pad(const std::string& utf8, std::size_t width) {
  return utf8 + std::string(width - characters(utf8), ' ');
}

std::string list_row(int number, const std::string& from, const std::string& to) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%5d   ", number);
  return prefix + pad(from, 25) + " " + pad(to, 25) + " <Netmail>";
}

std::string repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

struct Sample {
  const char* charset;  // the converter's name; nullptr: the text is written as it stands
  const char* chrs;     // the control line
  std::string from, to, subject;
  std::vector<std::string> lines;  // after the control line
  std::vector<std::string> shown;  // what the screen shows of them
};

// A long UTF-8 line with no blank: it wraps by characters, never by bytes.
const std::string kLongCyrillic = repeat("\u0416", 100);

std::vector<Sample> samples() {
  return {
      {nullptr,
       "CHRS: UTF-8 4",
       "Иван Петров",
       "José Müller",
       "Привет, café ┌─┐ 😀",
       {"Привет всем! Ça va? ┌──┐ 😀 ok", kLongCyrillic},
       {"Привет всем! Ça va? ┌──┐ ? ok", kLongCyrillic}},
      {"CP866",
       "CHRS: CP866 2",
       "Сергей",
       "Всем",
       "Тест 866",
       {"Привет из 866"},
       {"Привет из 866"}},
      {"KOI8-R",
       "CHRS: KOI8-R 2",
       "Ольга",
       "Всем",
       "Тест KOI8",
       {"Привет из KOI8-R"},
       {"Привет из KOI8-R"}},
      {"ISO-8859-1",
       "CHRS: LATIN-1 2",
       "Jürgen",
       "Zoë",
       "Grüße",
       {"Grüße aus Köln"},
       {"Grüße aus Köln"}},
      {"CP437", "CHRS: IBMPC 2", "Ç437", "All", "Box ┌─┐", {"┌─┐ │Ç│ └─┘"}, {"┌─┐ │Ç│ └─┘"}},
      // Damaged and dangerous: a bad UTF-8 byte, a cut-short sequence, a C1 CSI from UTF-8
      // and from Latin-1 would each be mojibake or a terminal control.
      {nullptr,
       "CHRS: UTF-8 4",
       "Bad\xFF"
       "Bytes",
       "All",
       "C1 \xC2\x9B"
       "2J here",
       {"ab\xFF\xC3(cd",
        "csi \xC2\x9B"
        "2J end"},
       {"ab\uFFFD\uFFFD(cd", "csi \uFFFD2J end"}},
      {"ISO-8859-1",
       "CHRS: LATIN-1 2",
       "Latin C1",
       "All",
       "C1",
       {"x\xC2\x9B"
        "31m red"},
       {"x\uFFFD31m red"}},
  };
}

std::string bytes_of(const Sample& s, const std::string& utf8) {
  if (s.charset == nullptr) return utf8;
  // Latin-1 C1 controls come from the UTF-8 of U+0080-U+009F like any other character.
  return encode(utf8, s.charset);
}

PacketPlan mixed_packet() {
  PacketPlan plan;
  for (const Sample& s : samples()) {
    MessageFields m;
    m.from = bytes_of(s, s.from);
    m.to = bytes_of(s, s.to);
    m.subject = bytes_of(s, s.subject);
    std::vector<std::string> lines = {"\x01" + std::string(s.chrs)};
    for (const std::string& line : s.lines) lines.push_back(bytes_of(s, line));
    m.text = test_packets::text_of(lines);
    plan.messages.push_back(m);
  }
  return plan;
}

std::string shown_from(const Sample& s) {
  return s.charset == nullptr && s.from.find('\xFF') != std::string::npos ? "Bad\uFFFDBytes"
                                                                          : s.from;
}

class CharsetTerminal : public ::testing::Test {
 protected:
  void open() {
    path = dir.file("mixed.pkt");
    test_files::write_file(path, test_packets::build_packet(mixed_packet()));
    ASSERT_TRUE(term.start("satchel", {path, "-c"}));
    ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  }
  bool row_is(int row, const std::string& text) {
    return term.wait_until([&] { return term.row_text(row) == text; });
  }

  test_files::TempDir dir;
  PtyTerminal term;
  std::string path;
};

TEST_F(CharsetTerminal, ListSubjectAndQuickViewShowEachMessageInItsOwnCharacters) {
  open();
  const std::vector<Sample> all = samples();
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(term.row_text(4 + static_cast<int>(i)),
              list_row(static_cast<int>(i) + 1, shown_from(all[i]), all[i].to));
  const std::vector<std::string> subjects = {
      "Привет, café ┌─┐ ?", "Тест 866", "Тест KOI8", "Grüße", "Box ┌─┐", "C1 \uFFFD2J here", "C1"};
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_TRUE(row_is(17, " Subj: " + subjects[i])) << i << "\n" << term.dump();
    EXPECT_EQ(term.row_text(19), all[i].shown[0]) << i;
    term.key(VTERM_KEY_DOWN);
  }
}

TEST_F(CharsetTerminal, ViewerShowsTheTextAndWrapsInCharacters) {
  open();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Msg :")) << term.dump();
  EXPECT_NE(term.row_text(2).find("Иван Петров"), std::string::npos) << term.dump();
  EXPECT_NE(term.row_text(3).find("José Müller"), std::string::npos);
  EXPECT_EQ(term.row_text(4), " Subj: Привет, café ┌─┐ ?");
  EXPECT_EQ(term.row_text(6), "CHRS: UTF-8 4");
  EXPECT_EQ(term.row_text(7), "Привет всем! Ça va? ┌──┐ ? ok");
  // 100 characters of 200 bytes: the first row is full to the window's width.
  const std::string first = term.row_text(8);
  const std::string second = term.row_text(9);
  EXPECT_EQ(characters(first) + characters(second), 100u) << term.dump();
  EXPECT_GE(characters(first), 79u);
  EXPECT_EQ(first + second, kLongCyrillic);

  const std::vector<Sample> all = samples();
  for (std::size_t i = 1; i < all.size(); ++i) {
    term.key(VTERM_KEY_RIGHT);
    const std::string position = std::to_string(i + 1) + " - " + std::to_string(all.size());
    ASSERT_TRUE(term.wait_until([&] {
      return term.row_text(1).find(position) != std::string::npos;
    })) << term.dump();
    ASSERT_TRUE(row_is(7, all[i].shown[0])) << i << "\n" << term.dump();
    for (std::size_t line = 1; line < all[i].shown.size(); ++line)
      EXPECT_EQ(term.row_text(7 + static_cast<int>(line)), all[i].shown[line]);
  }
}

// On a terminal of a single-byte set, as the locale says: a code page 866 message's Cyrillic
// and the frames reach it as that set's bytes, never as UTF-8.
TEST(CharsetTerminalLocale, ACp866MessageReachesAKoi8rTerminalInKoi8r) {
  std::vector<std::string> env = test_locale::locale_environment("ru_RU", "KOI8-R");
  if (env.empty()) GTEST_SKIP() << "cannot compile ru_RU.KOI8-R";
  test_files::TempDir dir;
  PacketPlan plan;
  MessageFields m;
  m.from = encode("Сергей", "CP866");
  m.to = encode("Всем", "CP866");
  m.subject = encode("Тест 866", "CP866");
  m.text =
      test_packets::text_of({"\x01"
                             "CHRS: CP866 2",
                             encode("Привет из 866", "CP866")});
  plan.messages.push_back(m);
  const std::string path = dir.file("866.pkt");
  test_files::write_file(path, test_packets::build_packet(plan));

  PtyTerminal term;
  ASSERT_TRUE(term.set_charset("KOI8-R"));
  ASSERT_TRUE(term.start("satchel", {path, "-c"}, env));
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  EXPECT_TRUE(term.wait_until([&] { return term.row_text(4) == list_row(1, "Сергей", "Всем"); }))
      << term.dump();
  EXPECT_TRUE(term.wait_until([&] { return term.row_text(17) == " Subj: Тест 866"; }))
      << term.dump();
  EXPECT_EQ(term.row_text(19), "Привет из 866");
  EXPECT_EQ(term.cell(3, 1).glyph, U'═') << term.dump();
  const std::string& bytes = term.output();
  EXPECT_NE(bytes.find(encode("Привет из 866", "KOI8-R")), std::string::npos);
  EXPECT_NE(bytes.find(encode("═══", "KOI8-R")), std::string::npos);
  EXPECT_EQ(bytes.find("═"), std::string::npos);  // UTF-8
  EXPECT_EQ(bytes.find("Привет"), std::string::npos);
  term.key(test_terminal::function_key(10));
  EXPECT_TRUE(term.wait_exit().ended);
}

}  // namespace
