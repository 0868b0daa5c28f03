// Character sets of message texts: names, the CHRS control line, and decoding to Unicode.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bramble.h"
#include "util/charset.h"

namespace {

using namespace bramble;

// Two lookups are held to the same answers: charset_from_name and the library call CHRSNAME. A
// name has to match whole, so "CP86", the start of "CP866", gives kCharsetNone, as do the unknown
// "VIK" and the empty name.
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
  // A null name is a permitted argument and answers like an unknown one.
  EXPECT_EQ(kCharsetNone, CHRSNAME(nullptr));
}

// Every name a CHRS line gives a set by, each decoding a sample to its own characters.
TEST(Charset, EveryNameDecodesItsOwnLetters) {
  // The samples favour bytes that tell near sets apart. The national 7-bit sets reuse ASCII
  // punctuation: "]" is Ü in GERMAN but Å in SWEDISH, and "[" is Ä in both but Æ in NORWEIG. The
  // bytes are passed without a length, so a sample cannot hold a zero byte.
  struct Case {
    const char* name;
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {"UTF-8", "\xD0\x96", "Ж"},
      {"UTF8", "\xC3\xA9", "é"},
      {"CP437", "\x81\xE1\xC9", "üß╔"},
      {"IBMPC", "\x81\xE1\xC9", "üß╔"},
      {"IBM437", "\x94", "ö"},
      {"CP850", "\x82\xD0\xB5", "éðÁ"},
      {"CP852", "\xA5\x9F\xE3", "ąčŃ"},
      {"CP848", "\x8F\xF6\xF7", "ПІі"},
      {"CP866", "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},
      {"IBM866", "\xF0\xF1", "Ёё"},
      {"FIDO7", "\xE2\xA5\xE1\xE2", "тест"},
      {"+7_FIDO", "\xE2\xA5\xE1\xE2", "тест"},
      {"+7FIDO", "\xE2\xA5\xE1\xE2", "тест"},
      {"FIDO_7", "\xE2\xA5\xE1\xE2", "тест"},
      {"CP-866", "\xE2\xA5\xE1\xE2", "тест"},
      {"866", "\xE2\xA5\xE1\xE2", "тест"},
      {"CP1125", "\xF6\xF7\xF4\xF5\xF3", "ІіЄєґ"},
      {"RUSCII", "\xF7", "і"},
      {"KOI8-U", "\xA4\xA6\xA7\xAD\xB6", "єіїґІ"},
      {"KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет"},
      {"KOI8", "\xA3\xB3", "ёЁ"},
      {"CP1250", "\x8A\xB9\xE8", "Šąč"},
      {"WINDOWS-1250", "\x9E", "ž"},
      {"CP1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {"CP1252", "\x80\x9C\xE9", "€œé"},
      {"MAC", "\x8A\xA7", "äß"},
      {"ASCII", "A\x80", "A\uFFFD"},
      {"LATIN-1", "caf\xE9", "café"},
      {"LATIN1", "\xFC", "ü"},
      {"ISO-8859-1", "\xDF", "ß"},
      {"LATIN-2", "\xB1\xE8", "ąč"},
      {"ISO-8859-2", "\xA9", "Š"},
      {"LATIN-3", "\xBB", "ğ"},
      {"LATIN-4", "\xE0", "ā"},
      {"LATIN-5", "\xFD\xDD\xF0", "ıİğ"},
      {"ISO-8859-9", "\xFE", "ş"},
      {"LATIN-6", "\xBB", "ŧ"},
      {"LATIN-7", "\xE0", "ą"},
      {"LATIN-8", "\xA1", "Ḃ"},
      {"LATIN-9", "\xA4\xBD", "€œ"},
      {"ISO-8859-15", "\xA4\xA6", "€Š"},
      {"ISO8859-15", "\xA4", "€"},
      {"ISO_8859-15", "\xA4", "€"},
      {"LATIN-10", "\xAA", "Ș"},
      {"ISO-8859-5", "\xBF\xE0", "Пр"},
      {"ISO-8859-7", "\xE1", "α"},
      {"ISO-8859-13", "\xE0", "ą"},
      {"GERMAN", "[\\]{|}~", "ÄÖÜäöüß"},
      {"SWEDISH", "[\\]{|}", "ÄÖÅäöå"},
      {"FINNISH", "[\\]", "ÄÖÅ"},
      {"NORWEIG", "[\\]", "ÆØÅ"},
      {"UK", "#", "£"},
      {"FRENCH", "@{}", "àéè"},
      {"ITALIAN", "{}", "àè"},
      {"SPANISH", "[\\]", "¡Ñ¿"},
      {"PORTU", "[\\]", "ÃÇÕ"},
      {"CANADIAN", "@[", "àâ"},
  };
  for (const Case& c : cases) {
    const int charset = charset_from_name(c.name);
    // This comes before decoding because a set number the decoder does not know is read as 437, as
    // 12345 is in EverySetDecodesItsLetters, so a decoded sample alone may not show that a name
    // went unrecognised. The assertion ends the test at the first such name.
    ASSERT_NE(kCharsetNone, charset) << c.name;
    EXPECT_TRUE(charset_known(charset)) << c.name;
    EXPECT_EQ(c.utf8, decode_to_utf8(charset, c.bytes)) << c.name;
    // Each name gets the same trailing 2, UTF-8 too, though ControlLines writes 4 after it: the
    // number must not affect which set is found.
    const std::string line = std::string("CHRS: ") + c.name + " 2";
    EXPECT_EQ(charset, charset_from_control_line(line)) << line;
  }
}

// Each table is the C library's own, byte for byte.
TEST(Charset, TablesAreTheConvertersOwn) {
  // These are the names iconv knows the sets by, so each one added here must be known to both
  // iconv and charset_from_name, or be translated below.
  const char* names[] = {"CP437",      "CP850",       "CP852",      "IBM848",     "CP866",
                         "CP1125",     "CP1250",      "CP1251",     "CP1252",     "MACINTOSH",
                         "KOI8-R",     "KOI8-U",      "ISO-8859-1", "ISO-8859-2", "ISO-8859-5",
                         "ISO-8859-9", "ISO-8859-15", "ISO646-DE"};
  for (const char* name : names) {
    // Only two names differ between the two sides. The others, MACINTOSH among them, go to
    // charset_from_name as they stand.
    const int charset = charset_from_name(std::string(name) == "IBM848"      ? "CP848"
                                          : std::string(name) == "ISO646-DE" ? "GERMAN"
                                                                             : name);
    // Naming the byte order keeps iconv from writing a byte order mark, so each character is
    // exactly four bytes. Copying them into an integer below gives the code point on a
    // little-endian machine.
    iconv_t cd = iconv_open("UTF-32LE", name);
    ASSERT_NE(reinterpret_cast<iconv_t>(-1), cd) << name;
    for (int byte = 0; byte < 256; ++byte) {
      char in[1] = {static_cast<char>(byte)};
      char out[8];
      char* from = in;
      char* to = out;
      size_t in_left = 1, out_left = sizeof out;
      // Null buffers put the converter back in its initial state, so a byte it refused cannot
      // affect the next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // A byte the set leaves undefined makes iconv fail, and the expected value then stays
      // U+FFFD, which the decoder must give as well. In CP1251 that happens at 0x98.
      const bool defined = iconv(cd, &from, &in_left, &to, &out_left) != static_cast<size_t>(-1);
      std::uint32_t expected = 0xFFFD;
      if (defined) std::memcpy(&expected, out, 4);
      std::uint32_t got = 0;
      CHRSTOUCS(charset, in, 1, &got, 1);
      EXPECT_EQ(expected, got) << name << " byte " << byte;
    }
    iconv_close(cd);
  }
}

// The keyword is read in any case, the blank after the colon may be a tab or missing, and so may
// the number after the name. An unknown or missing name gives the same kCharsetNone as a line of
// another kind.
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

// Only lines that begin with ^A count. CHRS wins over CODEPAGE even when it comes later, but a
// CHRS with an unknown name gives way to CODEPAGE, and with neither usable the fallback comes
// back. CR, LF and a zero byte all end a line, and the last line needs no ending.
TEST(Charset, TheTextDeclaresItsSet) {
  struct Case {
    // A std::string with an explicit length keeps the zero byte in one case: 4 for "text", 1 for
    // the zero, 1 for ^A and 13 for the declaration make 19.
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
    // The result counts UTF-8 bytes without the terminator: the 7 bytes of the Latin-1 sample give
    // 10. The 0 before the buffer leaves control codes as they are.
    EXPECT_EQ(std::string(c.utf8).size(),
              CHRSTOUTF8(c.charset, c.bytes, std::strlen(c.bytes), 0, out, sizeof out));
    EXPECT_STREQ(c.utf8, out);
  }
}

// After a bad byte decoding resumes at the very next one. In E2 82 x the lead byte lacks its third
// byte, so E2 and then 82 each give U+FFFD, and x survives.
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
    // The first call has no output and only counts characters; the second fills a vector of
    // exactly that size.
    std::vector<std::uint32_t> got(CHRSTOUCS(kCharsetUtf8, c.bytes, length, nullptr, 0));
    CHRSTOUCS(kCharsetUtf8, c.bytes, length, got.data(), got.size());
    EXPECT_EQ(c.chars, got) << c.bytes;
  }
}

TEST(Charset, CutOutputNeverSplitsACharacter) {
  const char* bytes = "\x8F\xE0\xA8";  // "При", two bytes each in UTF-8
  // The capacity includes the terminator, so 4 leaves 3 bytes for text: П takes 2, and р would
  // need 2 more. The result is still the full length, 6, which lets a caller size its buffer.
  char out[4];
  EXPECT_EQ(6u, CHRSTOUTF8(kCharsetCp866, bytes, 3, 0, out, sizeof out));
  EXPECT_STREQ("П", out);
  EXPECT_EQ(6u, CHRSTOUTF8(kCharsetCp866, bytes, 3, 0, out, 1));
  EXPECT_STREQ("", out);
  EXPECT_EQ(6u, CHRSTOUTF8(kCharsetCp866, bytes, 3, 0, nullptr, 0));
  // Code points get no terminator, so room for one holds one character, while the result still
  // counts all 3.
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
  // In Latin-1 the byte 0x9B is itself a control code that can start a terminal sequence, so it is
  // replaced just as Esc is. The literal is split because the 1 would otherwise be read as part of
  // the hex escape.
  CHRSTOUTF8(kCharsetLatin1,
             "\x1B[2J\x9B"
             "1m",
             7, 1, out, sizeof out);
  EXPECT_STREQ(
      "←[2J\uFFFD"
      "1m",
      out);
  // Control codes are judged after decoding: C2 85 is valid UTF-8 for U+0085, so the two bytes
  // give one U+FFFD, not two.
  CHRSTOUTF8(kCharsetUtf8, "\x07\xC2\x85", 3, 1, out, sizeof out);
  EXPECT_STREQ("•\uFFFD", out);
}

}  // namespace
