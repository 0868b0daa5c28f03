// Character sets of message texts: names, the CHRS control line, and decoding to Unicode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bramble.h"
#include "util/charset.h"

namespace {

using namespace bramble;

TEST(Charset, NamesInAnyCase) {
  struct Case {
    const char* name;
    int charset;
  } cases[] = {
      {"UTF-8", kCharsetUtf8},
      {"utf8", kCharsetUtf8},
      {"CP866", kCharsetCp866},
      {"+7_FIDO", kCharsetCp866},
      {"866", kCharsetCp866},
      {"CP437", kCharsetCp437},
      {"IBMPC", kCharsetCp437},
      {"ibmpc", kCharsetCp437},
      {"CP850", kCharsetCp850},
      {"CP1251", kCharsetCp1251},
      {"Windows-1251", kCharsetCp1251},
      {"KOI8-R", kCharsetKoi8r},
      {"LATIN-1", kCharsetLatin1},
      {"ISO-8859-1", kCharsetLatin1},
      {"VIK", kCharsetNone},
      {"CP86", kCharsetNone},
      {"", kCharsetNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.charset, charset_from_name(c.name)) << c.name;
    EXPECT_EQ(c.charset, CHRSNAME(c.name)) << c.name;
  }
  EXPECT_EQ(kCharsetNone, CHRSNAME(nullptr));
}

TEST(Charset, ControlLines) {
  struct Case {
    const char* line;  // without its ^A
    int charset;
  } cases[] = {
      {"CHRS: CP866 2", kCharsetCp866},
      {"CHRS: UTF-8 4", kCharsetUtf8},
      {"chrs:IBMPC 2", kCharsetCp437},
      {"CHRS:\tLATIN-1 2", kCharsetLatin1},
      {"CHARSET: KOI8-R", kCharsetKoi8r},
      {"CODEPAGE: 866", kCharsetCp866},
      {"CHRS: VIK 2", kCharsetNone},
      {"CHRS:", kCharsetNone},
      {"MSGID: 2:5020/1 1234abcd", kCharsetNone},
  };
  for (const Case& c : cases) EXPECT_EQ(c.charset, charset_from_control_line(c.line)) << c.line;
}

TEST(Charset, TheTextDeclaresItsSet) {
  struct Case {
    std::string text;
    int charset;
  } cases[] = {
      {"\x01MSGID: 2:5020/1 1\r\x01"
       "CHRS: UTF-8 4\rHello\r",
       kCharsetUtf8},
      {"\x01"
       "CODEPAGE: 866\n\x01"
       "CHRS: LATIN-1 2\n",
       kCharsetLatin1},  // CHRS comes first
      {"\x01"
       "CODEPAGE: 866\r\x01"
       "CHRS: VIK 2\r",
       kCharsetCp866},  // unknown CHRS
      {"\x01"
       "CHRS: VIK 2\r",
       437},                     // the fallback
      {"CHRS: UTF-8 4\r", 437},  // an ordinary text line says nothing
      {std::string("text\0\x01"
                   "CHRS: CP866 2",
                   19),
       kCharsetCp866},
      {"", 437},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.charset, charset_of_text(c.text, 437)) << c.text;
    EXPECT_EQ(c.charset, CHRSOFTEXT(c.text.data(), c.text.size(), 437)) << c.text;
  }
}

TEST(Charset, EverySetDecodesItsLetters) {
  struct Case {
    int charset;
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {kCharsetCp866, "\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xF1", "Привет Ёё"},
      {kCharsetCp437, "\xC9\xCD\xBB\xB3\x81\xE1", "╔═╗│üß"},
      {kCharsetCp850, "\x82\xD0\xB5\xC9", "éðÁ╔"},
      {kCharsetCp1251, "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\x98", "Привет Ё\uFFFD"},
      {kCharsetKoi8r, "\xF0\xD2\xC9\xD7\xC5\xD4 \xB3\xA3", "Привет Ёё"},
      {kCharsetLatin1, "caf\xE9 \xA9\xFF", "café ©ÿ"},
      {kCharsetUtf8, "Привет ─ 😀", "Привет ─ 😀"},
      {12345, "\xC9\xCD\xBB", "╔═╗"},           // an unknown set decodes as 437
      {kCharsetCp866, "a\tb\x01", "a\tb\x01"},  // ASCII and control codes stay themselves
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.utf8, decode_to_utf8(c.charset, c.bytes)) << c.charset;
    char out[64];
    EXPECT_EQ(std::string(c.utf8).size(),
              CHRSTOUTF8(c.charset, c.bytes, std::strlen(c.bytes), 0, out, sizeof out));
    EXPECT_STREQ(c.utf8, out);
  }
}

TEST(Charset, BadUtf8GivesOneReplacementPerByteAndGoesOn) {
  struct Case {
    const char* bytes;
    std::vector<std::uint32_t> chars;
  } cases[] = {
      {"a\xFF"
       "b",
       {'a', 0xFFFD, 'b'}},
      {"\x80", {0xFFFD}},                                      // a lone continuation byte
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},                          // overlong
      {"\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},              // overlong, three bytes
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // beyond U+10FFFF
      {"\xE2\x82"
       "x",
       {0xFFFD, 0xFFFD, 'x'}},                           // cut short inside the text
      {"x\xF0\x9F\x98", {'x', 0xFFFD, 0xFFFD, 0xFFFD}},  // cut short by the end
      {"\xF0\x9F\x98\x80\xC3\xA9", {0x1F600, 0xE9}},
  };
  for (const Case& c : cases) {
    const size_t length = std::strlen(c.bytes);
    std::vector<std::uint32_t> got(CHRSTOUCS(kCharsetUtf8, c.bytes, length, nullptr, 0));
    CHRSTOUCS(kCharsetUtf8, c.bytes, length, got.data(), got.size());
    EXPECT_EQ(c.chars, got) << c.bytes;
  }
}

TEST(Charset, CutOutputNeverSplitsACharacter) {
  const char* bytes = "\x8F\xE0\xA8";  // "При", two bytes each in UTF-8
  char out[4];
  EXPECT_EQ(6u, CHRSTOUTF8(kCharsetCp866, bytes, 3, 0, out, sizeof out));
  EXPECT_STREQ("П", out);
  EXPECT_EQ(6u, CHRSTOUTF8(kCharsetCp866, bytes, 3, 0, out, 1));
  EXPECT_STREQ("", out);
  EXPECT_EQ(6u, CHRSTOUTF8(kCharsetCp866, bytes, 3, 0, nullptr, 0));
  std::uint32_t one[1];
  EXPECT_EQ(3u, CHRSTOUCS(kCharsetCp866, bytes, 3, one, 1));
  EXPECT_EQ(0x041Fu, one[0]);
}

TEST(Charset, ControlCodesBecomeVisible) {
  struct Case {
    char32_t c;
    char32_t shown;
  } cases[] = {
      {0x01, 0x263A}, {0x1B, 0x2190}, {0x7F, 0x2302}, {0x85, 0xFFFD},
      {0x9B, 0xFFFD}, {'A', 'A'},     {0xA0, 0xA0},   {0x1F600, 0x1F600},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.shown, CHRSVISIBLE(c.c)) << std::hex << static_cast<std::uint32_t>(c.c);
  // Decoded as visible text, control codes of any set never reach a terminal as controls.
  char out[64];
  CHRSTOUTF8(kCharsetLatin1,
             "\x1B[2J\x9B"
             "1m",
             7, 1, out, sizeof out);
  EXPECT_STREQ(
      "←[2J\uFFFD"
      "1m",
      out);
  CHRSTOUTF8(kCharsetUtf8, "\x07\xC2\x85", 3, 1, out, sizeof out);
  EXPECT_STREQ("•\uFFFD", out);
}

}  // namespace
