// The identity new messages are written under, from the [identity] and [links] sections.
#include "model/identity.h"

#include <gtest/gtest.h>

#include "packet_fixture.h"

namespace satchel {
namespace {

TEST(Identity, ReadsNameAddressesSetTearOriginAndLinkPasswords) {
  // Key case does not matter ("Name" is read as name), and addresses may be parted by commas or by
  // blanks.
  const Identity identity = identity_from_settings(parse_settings(
      "[identity]\nName = Ivan Petrov\naddresses = 2:5020/2.7, 2:5020/2.8 21:1/5.1@fsxnet\n"
      "origin = Far away\ncharset = koi8-u\ntear = My tear\n"
      "[links]\n2:5020/1 = SECRET\n21:1/5 = FSX\n"));
  EXPECT_EQ("Ivan Petrov", identity.name);
  ASSERT_EQ(3u, identity.addresses.size());
  EXPECT_EQ("2:5020/2.7", address_text(identity.addresses[0]));
  EXPECT_EQ("21:1/5.1@fsxnet", address_text(identity.addresses[2]));
  EXPECT_EQ("Far away", identity.origin);
  // 21866 is the code page number of KOI8-U.
  EXPECT_EQ(21866, identity.charset);
  EXPECT_EQ("My tear", identity.tear);
  EXPECT_TRUE(identity.errors.empty());
  FidoAddress link{};
  FIDOSTR2ADDR("2:5020/1", &link, nullptr);
  EXPECT_EQ("SECRET", link_password(identity, link));
  FIDOSTR2ADDR("2:5020/2", &link, nullptr);
  // A link without an entry gives an empty password, not an error.
  EXPECT_EQ("", link_password(identity, link));

  // What cannot be used is told by what it is; the rest holds.
  const Identity broken = identity_from_settings(parse_settings(
      "[identity]\nname = X\naddresses = 2:5020/2 5020/3 2:50x0/1\ncharset = EBCDIC\n"
      "[links]\nnode one = PW\n2:5020/1 = OK\n"));
  EXPECT_EQ("X", broken.name);
  ASSERT_EQ(1u, broken.addresses.size());
  // Errors are kept by setting, not by value: four values are unusable, but the two bad addresses,
  // one without a zone and one with a letter in its net, share the "addresses" entry. The good
  // address beside them is kept.
  EXPECT_EQ(3u, broken.errors.size());
  EXPECT_NE(std::string::npos, broken.errors.at("addresses").find("'5020/3'"));
  EXPECT_NE(std::string::npos, broken.errors.at("charset").find("'EBCDIC'"));
  // A link name that is not an address is reported under the section's name, and the valid link
  // after it still works.
  EXPECT_NE(std::string::npos, broken.errors.at("links").find("'node one'"));
  FIDOSTR2ADDR("2:5020/1", &link, nullptr);
  EXPECT_EQ("OK", link_password(broken, link));
}

}  // namespace
}  // namespace satchel
