// The viewer's texts that depend only on their input: wrapping, size field, attributes.
#include "model/view_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace satchel {
namespace {

using Rows = std::vector<std::string>;

struct WrapCase {
  const char* name;
  std::string line;
  int width;
  Rows rows;
};

class WrapLine : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapLine, CutsIntoRows) {
  const WrapCase& c = GetParam();
  EXPECT_EQ(wrap_line(c.line, c.width), c.rows);
}

const std::string kLetters100(100, 'x');
const std::string kWord30(30, 'w');

// `count` no-break spaces (the byte 0xFF of code page 437), two bytes each in UTF-8.
std::string no_break_spaces(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\u00A0";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapLine,
    ::testing::Values(
        // Without any break character: W characters, then the rest.
        WrapCase{"HundredLetters", kLetters100, 79, {std::string(79, 'x'), std::string(21, 'x')}},
        WrapCase{"Empty", "", 79, {""}},
        WrapCase{"ExactlyW", std::string(79, 'a'), 79, {std::string(79, 'a')}},
        // Rows are counted in characters, not bytes (and U+00A0 is no blank to break at).
        WrapCase{"TwoByteCharacters", no_break_spaces(110), 79,
                 {no_break_spaces(79), no_break_spaces(31)}},
        // The blank at position W itself still fits: the row is W + 1 wide.
        WrapCase{"BlankAtW", std::string(79, 'a') + " bc", 79, {std::string(79, 'a') + " ", "bc"}},
        // Words: the last blank at or before W ends the first row.
        WrapCase{"Words",
                 kWord30 + " " + kWord30 + " " + kWord30,
                 79,
                 {kWord30 + " " + kWord30 + " ", kWord30}},
        // A blank wins over any punctuation further right.
        WrapCase{"BlankBeforeComma", "ab cd,ef", 6, {"ab ", "cd,ef"}},
        // Without blanks: the last ',' , then '.', then ';', then ':'.
        WrapCase{"CommaBeforeDot", "a.b,c.ddd", 7, {"a.b,", "c.ddd"}},
        WrapCase{"DotBeforeSemicolon", "a;b.c;ddd", 7, {"a;b.", "c;ddd"}},
        WrapCase{"SemicolonBeforeColon", "a:b;c:ddd", 7, {"a:b;", "c:ddd"}},
        WrapCase{"ColonLast", "aa:bbbbbb", 7, {"aa:", "bbbbbb"}},
        // A break character at position 0 does not count.
        WrapCase{"LeadingBlankOnly", " abcdefghij", 5, {" abcd", "efghi", "j"}},
        WrapCase{"ThreeRows", "one two three four five", 9, {"one two ", "three ", "four five"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(SizeField, ThousandsAndOverflow) {
  EXPECT_EQ(size_field(0), " 0 ");
  EXPECT_EQ(size_field(999), " 999 ");
  EXPECT_EQ(size_field(1000), " 1.000 ");
  EXPECT_EQ(size_field(12345), " 12.345 ");
  EXPECT_EQ(size_field(999998), " 999.998 ");
  EXPECT_EQ(size_field(999999), " ###### ");
  EXPECT_EQ(size_field(1000000), " ###### ");
}

TEST(AttributeAbbreviations, BitsInOrder) {
  EXPECT_EQ(attribute_abbreviations(0), "");
  EXPECT_EQ(attribute_abbreviations(0x0101), " Pvt Loc ");
  EXPECT_EQ(attribute_abbreviations(0x0001), " Pvt ");
  EXPECT_EQ(attribute_abbreviations(0x8000), " Urq ");
  EXPECT_EQ(attribute_abbreviations(0xFFFF),
            " Pvt Cra Rcv Snt Att Trs Orp K/S Loc Hld Res Frq Rrq Rrc Arq Urq ");
}

}  // namespace
}  // namespace satchel
