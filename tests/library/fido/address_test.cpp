// FidoNet addresses: the text forms, printing, ordering and copying.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "bramble.h"
#include "fido/address.h"

namespace {

// snprintf cuts a domain that is too long for the field and still terminates it.
FidoAddress make(std::uint16_t zone, std::uint16_t net, std::uint16_t node, std::uint16_t point = 0,
                 const char* domain = "") {
  FidoAddress a{};
  a.zone = zone;
  a.net = net;
  a.node = node;
  a.point = point;
  std::snprintf(a.domain, sizeof a.domain, "%s", domain);
  return a;
}

// 64 bytes are ample: four five-digit numbers, three separators, "@", a 15-character domain and
// the terminator take 40. The returned string is a copy, so it outlives the local buffer.
std::string print(const FidoAddress& a) {
  char buffer[64];
  return FIDOADDR2STR(&a, buffer);
}

// Compares the domain with its case, unlike FIDOCMPADDR, so a parse that changed "Dom" to "dom"
// would be noticed.
bool same(const FidoAddress& a, const FidoAddress& b) {
  return a.zone == b.zone && a.net == b.net && a.node == b.node && a.point == b.point &&
         std::strcmp(a.domain, b.domain) == 0;
}

const FidoAddress kDefaults = make(3, 33, 1);
// What a failed parse leaves behind: zone, net and node 0xFFFF, but point 0 and an empty domain.
const FidoAddress kNothing = make(0xFFFF, 0xFFFF, 0xFFFF);

// One text with the outcome expected of it. Empty `defaults` means that a null pointer is passed
// to the parser.
struct ParseCase {
  const char* text;
  std::optional<FidoAddress> defaults;
  int result;
  FidoAddress address;  // on -1 the reset address
  // Compared only when `result` is 1; the refused cases leave it empty.
  const char* printed;
};

// gtest finds this by argument-dependent lookup and uses it to name the case in its messages, in
// place of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
  return out << '"' << c.text << '"';
}

class AddressParse : public testing::TestWithParam<ParseCase> {};

TEST_P(AddressParse, GivesTheAddressAndPrintsIt) {
  const ParseCase& c = GetParam();
  // Starts with every field filled, so a field that the parser forgets to set shows up as 9 or
  // "stale".
  FidoAddress a = make(9, 9, 9, 9, "stale");
  EXPECT_EQ(FIDOSTR2ADDR(c.text, &a, c.defaults ? &*c.defaults : nullptr), c.result);
  EXPECT_TRUE(same(a, c.address)) << print(a);
  if (c.result == 1) {
    EXPECT_EQ(print(a), c.printed);
  }
  // The defaults may be the very address being parsed into.
  if (c.defaults) {
    // Parsing in place breaks if the result is reset before the defaults are read. With ".7" and
    // 3:33/1 the zone, net and node must survive to give 3:33/1.7.
    FidoAddress self = *c.defaults;
    EXPECT_EQ(FIDOSTR2ADDR(c.text, &self, &self), c.result);
    EXPECT_TRUE(same(self, c.address)) << "parsed into the defaults: " << print(self);
  }
}

// Missing leading parts come from the defaults, or are 0 without them: "44" gives 3:33/44 or 0/44.
// A zone written as 0 counts as given, so "0:5/6" does not take zone 3. Blanks and tabs before the
// address are skipped, and a blank or newline after it ends the parse.
INSTANTIATE_TEST_SUITE_P(
    Valid, AddressParse,
    testing::Values(
        ParseCase{"3:33/44.5@testnet", {}, 1, make(3, 33, 44, 5, "testnet"), "3:33/44.5@testnet"},
        ParseCase{"44", kDefaults, 1, make(3, 33, 44), "3:33/44"},
        ParseCase{".7", kDefaults, 1, make(3, 33, 1, 7), "3:33/1.7"},
        ParseCase{"44", {}, 1, make(0, 0, 44), "0/44"},
        ParseCase{"44@testnet", kDefaults, 1, make(3, 33, 44, 0, "testnet"), "3:33/44@testnet"},
        ParseCase{"3:33/44/5", {}, 1, make(3, 33, 44), "3:33/44"},
        ParseCase{"  \t2:5020/1.0 and more", {}, 1, make(2, 5020, 1), "2:5020/1"},
        ParseCase{"5020/12", kDefaults, 1, make(3, 5020, 12), "3:5020/12"},
        ParseCase{"12.3", kDefaults, 1, make(3, 33, 12, 3), "3:33/12.3"},
        ParseCase{"0:5/6", kDefaults, 1, make(0, 5, 6), "5/6"},
        ParseCase{"1/2\n", {}, 1, make(0, 1, 2), "1/2"},
        ParseCase{".7@Dom", kDefaults, 1, make(3, 33, 1, 7, "Dom"), "3:33/1.7@Dom"},
        ParseCase{"1:2/3.4@Dom", {}, 1, make(1, 2, 3, 4, "Dom"), "1:2/3.4@Dom"},
        ParseCase{"3.4@Dom", kDefaults, 1, make(3, 33, 3, 4, "Dom"), "3:33/3.4@Dom"},
        // Fields of the defaults that were never given count as 0.
        ParseCase{"44", make(0xFFFF, 7, 0xFFFF), 1, make(0, 7, 44), "7/44"},
        // A domain keeps its first 15 characters.
        ParseCase{"1:2/3@averyveryverylongdomain",
                  {},
                  1,
                  make(1, 2, 3, 0, "averyveryverylo"),
                  "1:2/3@averyveryverylo"},
        // 65535 given by the text is a number, not a missing part.
        ParseCase{"65535:65535/65535.65535", kDefaults, 1, make(65535, 65535, 65535, 65535),
                  "65535:65535/65535.65535"},
        ParseCase{"00002:5020/0001", {}, 1, make(2, 5020, 1), "2:5020/1"},
        ParseCase{"2:5020/1.3@fidonet.org 1a2b", {}, 1, make(2, 5020, 1, 3, "fidonet.org"),
                  "2:5020/1.3@fidonet.org"}));

// A refused text resets the address even when defaults were passed. Some cases differ little from
// valid ones: "33/44/5" fails while "3:33/44/5" is accepted up to its second slash, and a "\r"
// after the address is refused although "\n" ends it.
INSTANTIATE_TEST_SUITE_P(
    Invalid, AddressParse,
    testing::Values(
        ParseCase{"", kDefaults, -1, kNothing, ""}, ParseCase{" \t ", kDefaults, -1, kNothing, ""},
        ParseCase{"  \n1:2/3", kDefaults, -1, kNothing, ""},
        ParseCase{"3:33", kDefaults, -1, kNothing, ""},
        ParseCase{"33/", kDefaults, -1, kNothing, ""},
        ParseCase{"3:33/.1", kDefaults, -1, kNothing, ""},
        ParseCase{"33/44:3", kDefaults, -1, kNothing, ""},
        ParseCase{"33/44/5", {}, -1, kNothing, ""}, ParseCase{"1:2:3", {}, -1, kNothing, ""},
        ParseCase{"3:33/44.", {}, -1, kNothing, ""}, ParseCase{"3:33/44@", {}, -1, kNothing, ""},
        ParseCase{"3:33/@dom", {}, -1, kNothing, ""}, ParseCase{".5.6", {}, -1, kNothing, ""},
        ParseCase{"2:-1/3", {}, -1, kNothing, ""}, ParseCase{"2:50x0/3", {}, -1, kNothing, ""},
        ParseCase{"Sysop", {}, -1, kNothing, ""}, ParseCase{"2:5020/1\r", {}, -1, kNothing, ""},
        ParseCase{"2:5020/1.3x", {}, -1, kNothing, ""},
        // Numbers above 65535 never wrap round to a different address.
        ParseCase{"65536", kDefaults, -1, kNothing, ""},
        ParseCase{"2:70000/1", {}, -1, kNothing, ""},
        ParseCase{"1:2/3.99999999999999999999", {}, -1, kNothing, ""}));

// Null text still resets the address, just as unreadable text does. The parameterised cases are
// registered with the prefixes Valid/ and Invalid/, so this plain test can share their suite name.
TEST(AddressParse, RefusesNullTextAndAddress) {
  FidoAddress a = make(1, 2, 3);
  EXPECT_EQ(FIDOSTR2ADDR(nullptr, &a, nullptr), -1);
  EXPECT_TRUE(same(a, kNothing));
  EXPECT_EQ(FIDOSTR2ADDR("1:2/3", nullptr, nullptr), -1);
}

// Net and node are printed even when they are 0, as in "0/0.3"; only the zone, point and domain
// can drop out.
TEST(AddressPrint, LeavesOutZeroZoneAndPointAndEmptyDomain) {
  struct {
    FidoAddress address;
    const char* text;
  } cases[] = {
      {make(0, 5020, 1), "5020/1"},
      {make(2, 5020, 1, 0, "fidonet"), "2:5020/1@fidonet"},
      {make(0, 0, 0, 3), "0/0.3"},
      {make(65535, 65535, 65535, 65535, "averyveryverylo"),
       "65535:65535/65535.65535@averyveryverylo"},
  };
  for (const auto& c : cases) EXPECT_EQ(print(c.address), c.text);
  char buffer[8] = "junk";
  // This compares pointers: the call hands back the caller's buffer even for a null address. The
  // next check shows that the old "junk" was replaced by an empty string.
  EXPECT_EQ(FIDOADDR2STR(nullptr, buffer), buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(FIDOADDR2STR(&cases[0].address, nullptr), nullptr);
}

// An earlier part outweighs all later ones: 3:33/44.1 sorts before 3:34/1 because net 33 is below
// 34, whatever the node and point. Domains decide last and ignore case.
TEST(AddressCompare, OrdersLikeASortKey) {
  struct {
    FidoAddress a, b;
    int sign;
  } cases[] = {
      {make(3, 33, 44), make(3, 33, 44, 1), -1},
      {make(3, 33, 44, 1), make(3, 34, 1), -1},
      {make(3, 33, 44), make(3, 34, 1), -1},
      {make(4, 1, 1), make(3, 99, 99), 1},
      {make(2, 5020, 1, 0, "FidoNet"), make(2, 5020, 1, 0, "fidonet"), 0},
      {make(2, 5020, 1, 0, "fidonet"), make(2, 5020, 1, 0, "fidonez"), -1},
      {make(2, 5020, 1, 0, ""), make(2, 5020, 1, 0, "a"), -1},
      // Signed 16-bit: 0xFFFF (-1) sorts before 0.
      {make(0xFFFF, 1, 1), make(0, 1, 1), -1},
      {make(1, 0x8000, 1), make(1, 0x7FFF, 1), -1},
  };
  // Each pair is compared both ways round, since a sort needs the two answers to be opposite. Only
  // the sign counts here, so the size of the result is left open.
  for (const auto& c : cases) {
    int forward = FIDOCMPADDR(&c.a, &c.b);
    int backward = FIDOCMPADDR(&c.b, &c.a);
    EXPECT_EQ((forward > 0) - (forward < 0), c.sign) << print(c.a) << " vs " << print(c.b);
    EXPECT_EQ((backward > 0) - (backward < 0), -c.sign) << print(c.a) << " vs " << print(c.b);
  }
  FidoAddress a = make(1, 2, 3);
  // A null address sorts before a real one, and two nulls are equal.
  EXPECT_EQ(FIDOCMPADDR(&a, nullptr), 1);
  EXPECT_EQ(FIDOCMPADDR(nullptr, &a), -1);
  EXPECT_EQ(FIDOCMPADDR(nullptr, nullptr), 0);
}

TEST(AddressStore, CopiesOrClears) {
  FidoAddress source = make(2, 5020, 1, 7, "fidonet");
  // Differs from the source in every field, so a field left uncopied would fail the comparison.
  FidoAddress destination = make(9, 9, 9, 9, "other");
  EXPECT_EQ(FIDOSTOREADDR(&destination, &source), &destination);
  EXPECT_TRUE(same(destination, source));
  // A null source clears the destination to zeros, not to the 0xFFFF values of a failed parse.
  EXPECT_EQ(FIDOSTOREADDR(&destination, nullptr), &destination);
  EXPECT_TRUE(same(destination, make(0, 0, 0)));
  EXPECT_EQ(FIDOSTOREADDR(nullptr, &source), nullptr);
}

}  // namespace
