// String helpers: skipping, tokens, words, slashes and line ends.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "bramble.h"
#include "util/strings.h"

namespace {

// Where a skip function stopped, as an offset into its text; nullopt for null.
std::optional<long> offset(const char* text, const char* result) {
  // Tested before the subtraction, which is defined only for pointers into the same text.
  if (!result) return std::nullopt;
  return result - text;
}

struct SkipCase {
  // Becomes the end of the gtest name, so it must be unique and free of spaces and punctuation.
  const char* name;
  // One shared signature lets a single table drive all four skip functions.
  char* (*skip)(const char*);
  const char* text;
  std::optional<long> stop;
};

// gtest prints parameters with this operator; without it a case would appear as a dump of its
// bytes.
std::ostream& operator<<(std::ostream& out, const SkipCase& c) {
  return out << c.name;
}

class Skip : public testing::TestWithParam<SkipCase> {};

TEST_P(Skip, StopsWhereExpected) {
  const SkipCase& c = GetParam();
  EXPECT_EQ(offset(c.text, c.skip(c.text)), c.stop) << '"' << c.text << '"';
}

// A line feed makes each of the four functions return null, while a CR is an ordinary place to
// stop. STRSKIPNUM passes blanks, a sign and digits, so "  -123 x" stops at 2 + 4 = 6, and without
// digits it stops at the first character that is not blank. The high bytes are negative where char
// is signed, which a white space test has to allow for.
INSTANTIATE_TEST_SUITE_P(
    Strings, Skip,
    testing::Values(SkipCase{"SpaceToLetter", STRSKIPSPACE, "  x", 2},
                    SkipCase{"SpaceBlankLine", STRSKIPSPACE, "   \n", std::nullopt},
                    SkipCase{"SpaceTabs", STRSKIPSPACE, "\t \tword", 3},
                    SkipCase{"SpaceStopsAtCr", STRSKIPSPACE, " \r", 1},
                    SkipCase{"SpaceEmpty", STRSKIPSPACE, "", std::nullopt},
                    SkipCase{"CharToBlank", STRSKIPCHAR, "word more", 4},
                    SkipCase{"CharToCr", STRSKIPCHAR, "word\r\n", 4},
                    SkipCase{"CharToLineFeed", STRSKIPCHAR, "word\n", std::nullopt},
                    SkipCase{"CharToEnd", STRSKIPCHAR, "word", std::nullopt},
                    SkipCase{"CharHighBytesAreNotWhite", STRSKIPCHAR, "\xE0\xFF\x85 x", 3},
                    SkipCase{"NonNumToDigit", STRSKIPNONNUM, "size: 42", 6},
                    SkipCase{"NonNumNoDigit", STRSKIPNONNUM, "none\n7", std::nullopt},
                    SkipCase{"NumPastNegative", STRSKIPNUM, "  -123 x", 6},
                    SkipCase{"NumAtEnd", STRSKIPNUM, " 99", std::nullopt},
                    SkipCase{"NumAtLineFeed", STRSKIPNUM, "99\n", std::nullopt},
                    SkipCase{"NumWithoutDigits", STRSKIPNUM, " abc", 1}),
    [](const testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

TEST(Strings, NullTextsDoNothing) {
  EXPECT_EQ(STRSKIPSPACE(nullptr), nullptr);
  EXPECT_EQ(STRSKIPCHAR(nullptr), nullptr);
  EXPECT_EQ(STRSKIPNUM(nullptr), nullptr);
  EXPECT_EQ(STRSKIPNONNUM(nullptr), nullptr);
  EXPECT_EQ(STRDELCR(nullptr), nullptr);
  EXPECT_EQ(STRADDSLASH(nullptr), 0);
  EXPECT_EQ(STRDELSLASH(nullptr), 0);
  // Filled beforehand to show that a null text still empties the destination, so the caller does
  // not read a stale token.
  char dst[8] = "junk";
  EXPECT_EQ(STRGETSTRING(nullptr, dst, 7, nullptr, nullptr), nullptr);
  EXPECT_STREQ(dst, "");
  EXPECT_EQ(STRGETWORD(nullptr, dst, 7, nullptr), nullptr);
  EXPECT_EQ(STRNUM2STR(1, 1, nullptr), nullptr);
}

TEST(Strings, DelCrCutsAtTheFirstLineEnd) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"line\r\n", "line"}, {"a\nb\r", "a"}, {"\r", ""}, {"plain", "plain"}};
  for (const auto& c : cases) {
    char text[16];
    // The cut is made in place, so each literal goes into a writable buffer first.
    std::strcpy(text, c.in);
    EXPECT_EQ(STRDELCR(text), text);
    EXPECT_STREQ(text, c.out);
  }
}

TEST(Strings, AddAndDeleteTheTrailingSlash) {
  char path[32] = "/home/fido";
  // The result tells whether the path changed: 1 when a slash was added or removed, 0 when nothing
  // was done. The buffer needs a spare byte for the slash.
  EXPECT_EQ(STRADDSLASH(path), 1);
  EXPECT_STREQ(path, "/home/fido/");
  EXPECT_EQ(STRADDSLASH(path), 0);
  EXPECT_STREQ(path, "/home/fido/");
  EXPECT_EQ(STRDELSLASH(path), 1);
  EXPECT_STREQ(path, "/home/fido");
  EXPECT_EQ(STRDELSLASH(path), 0);

  char root[4] = "/";
  // A lone slash is kept, since removing it would turn the root into an empty path.
  EXPECT_EQ(STRDELSLASH(root), 0);
  EXPECT_STREQ(root, "/");
  char empty[2] = "";
  // An empty path stays empty, since a slash would make it name the root.
  EXPECT_EQ(STRADDSLASH(empty), 0);
  EXPECT_STREQ(empty, "");
  // A backslash is an ordinary character in a Linux name.
  char dos[8] = "dir\\";
  EXPECT_EQ(STRDELSLASH(dos), 0);
}

struct TokenCase {
  const char* text;
  // The most characters to copy, not counting the NUL, so the destination needs n + 1 bytes.
  int n;
  // Null means that white space ends the token.
  const char* delims;
  const char* token;
  // The delimiter that ended the token, or 0 when the length limit or the end of the text did.
  char found;
  std::optional<long> rest;
};

TEST(Strings, GetStringTakesOneDelimitedToken) {
  // A delimiter that is found is consumed: in "ab,g" the rest starts at 3, past the comma. With n
  // = 3, "abc,g" reaches the limit before the comma is looked at, so found is 0 and the rest
  // starts at the comma itself. Leading blanks are dropped, and a text of blanks alone gives null,
  // while "last" gives a pointer to its closing NUL.
  const TokenCase cases[] = {
      {"a b,c", 80, ",", "a b", ',', 4},
      {"  key value", 80, nullptr, "key", ' ', 6},
      {"key\tvalue", 80, nullptr, "key", '\t', 4},
      {"last", 80, ",", "last", 0, 4},
      {"abcdef,g", 3, ",", "abc", 0, 3},
      {"abc,g", 3, ",", "abc", 0, 3},
      {"ab,g", 3, ",", "ab", ',', 3},
      {",x", 80, ",", "", ',', 1},
      {"   ", 80, ",", "", 0, std::nullopt},
      {"  \nx", 80, ",", "", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    char token[81] = "junk";
    // Preset to a value no case expects, so a call that left found unwritten would fail.
    char found = 'x';
    char* rest = STRGETSTRING(c.text, token, c.n, c.delims, &found);
    EXPECT_STREQ(token, c.token) << '"' << c.text << '"';
    EXPECT_EQ(found, c.found) << '"' << c.text << '"';
    EXPECT_EQ(offset(c.text, rest), c.rest) << '"' << c.text << '"';
  }
  char token[8];
  EXPECT_NE(STRGETSTRING("a,b", token, 7, ",", nullptr), nullptr);
  EXPECT_STREQ(token, "a");
}

struct WordCase {
  const char* line;
  int n;
  // These characters count only at the start of the first word, where they leave the word empty
  // and the rest pointing at the stop.
  const char* stops;
  const char* word;
  std::optional<long> rest;
};

TEST(Strings, GetWordTakesTheFirstWordOfALine) {
  // The rest starts at the blank after the word, which is not consumed, and is null when nothing
  // follows. A word over the limit is cut in the copy only: "Averylongword" gives "Aver", yet the
  // rest is at 13, after the whole word. STRGETSTRING differs here and goes on from where copying
  // stopped.
  const WordCase cases[] = {
      {"Topic and more\r\n", 31, nullptr, "Topic", 5},
      {"Topic\r\n", 31, nullptr, "Topic", std::nullopt},
      {"  ; a comment", 31, ";", "", 2},
      {"  word ; not a stop", 31, ";", "word", 6},
      {"Averylongword rest", 4, nullptr, "Aver", 13},
      {"word\tnext", 31, nullptr, "word", 4},
      {"   \r\n", 31, nullptr, "", std::nullopt},
  };
  for (const auto& c : cases) {
    char line[64];
    std::strcpy(line, c.line);
    char word[32] = "junk";
    char* rest = STRGETWORD(line, word, c.n, c.stops);
    EXPECT_STREQ(word, c.word) << '"' << c.line << '"';
    EXPECT_EQ(offset(line, rest), c.rest) << '"' << c.line << '"';
    EXPECT_EQ(std::strpbrk(line, "\r\n"), nullptr) << "the line end is cut";
  }
  char empty[1] = "";
  char word[4] = "x";
  // An empty line returns itself, unlike a line of blanks, which gives null.
  EXPECT_EQ(STRGETWORD(empty, word, 3, nullptr), empty);
  EXPECT_STREQ(word, "");
}

struct NumberCase {
  unsigned long value;
  // Counts digits, not columns; the separators come on top.
  int width;
  const char* text;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) {
  return out << c.value << " width " << c.width;
}

class Number2Str : public testing::TestWithParam<NumberCase> {};

TEST_P(Number2Str, FormatsRightAlignedWithSeparators) {
  const NumberCase& c = GetParam();
  char buffer[64];
  // Filler without a NUL, so a result that was not terminated would show.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(STRNUM2STR(c.value, c.width, buffer), buffer);
  EXPECT_STREQ(buffer, c.text) << c.value << " width " << c.width;
}

// The field takes the width plus one separator for each full group of three digits after the
// first: width 10 makes 13 columns, so the 9 characters of 1.234.567 get 4 blanks in front.
// Overflow fills the same field with stars, 9 + 2 = 11 for width 9. A width of zero or less gives
// an empty string.
INSTANTIATE_TEST_SUITE_P(
    Strings, Number2Str,
    testing::Values(NumberCase{1234, 4, "1.234"}, NumberCase{5, 3, "  5"},
                    NumberCase{1234567, 10, "    1.234.567"}, NumberCase{0, 5, "     0"},
                    // Every digit the field can hold is written, the first position included.
                    NumberCase{123456789, 9, "123.456.789"}, NumberCase{123, 3, "123"},
                    NumberCase{12345678, 8, "12.345.678"}, NumberCase{99999999, 9, " 99.999.999"},
                    NumberCase{1, 1, "1"}, NumberCase{100, 3, "100"},
                    NumberCase{4294967295ul, 10, "4.294.967.295"},
                    // Too many digits never look like a smaller number.
                    NumberCase{1234, 3, "***"}, NumberCase{1234567890, 9, "***********"},
                    NumberCase{10, 1, "*"}, NumberCase{7, 0, ""}, NumberCase{7, -3, ""}));

}  // namespace
