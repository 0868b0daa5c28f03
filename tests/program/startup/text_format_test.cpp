// Shortened paths and grouped numbers.
#include <gtest/gtest.h>

#include "base/shorten_path.h"
#include "screen/format_number.h"

namespace satchel {
namespace {

struct ShortenCase {
  const char* path;
  int width;
  const char* expected;
};

TEST(ShortenPath, Cases) {
  const ShortenCase cases[] = {
      // No longer than the width: untouched.
      {"/home/sysop/mail/in.pkt", 50, "/home/sysop/mail/in.pkt"},
      {"/home/sysop/mail/in.pkt", 23, "/home/sysop/mail/in.pkt"},
      // One pass drops one component, later passes the placeholder and one more.
      {"X:/LongDirectory/D2/file.pkt", 21, "X:/.../D2/file.pkt"},
      {"X:/D1/D2/D3/file.pkt", 18, "X:/.../D3/file.pkt"},
      {"X:/D1/D2/D3/file.pkt", 19, "X:/.../D3/file.pkt"},
      {"X:/D1/D2/D3/file.pkt", 15, "X:/.../file.pkt"},
      // The file name is never dropped, even when the result stays too long.
      {"X:/D1/D2/D3/file.pkt", 5, "X:/.../file.pkt"},
      {"/var/spool/fido/inbound/0000fff0.pkt", 20, "/.../0000fff0.pkt"},
      {"/a/verylongfilenamethatdoesnotfit.pkt", 10, "/.../verylongfilenamethatdoesnotfit.pkt"},
      // Nothing to drop: a bare name, or a first component and a file name.
      {"averyveryverylongname.pkt", 5, "averyveryverylongname.pkt"},
      {"/averyveryverylongname.pkt", 5, "/averyveryverylongname.pkt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shorten_path(c.path, c.width), c.expected) << c.path << " width " << c.width;
  }
}

TEST(ShortenPath, TwoResultsInOneMessageStayDifferent) {
  std::string from = shorten_path("/home/sysop/fido/outbound/deep/dir/one.pkt", 40);
  std::string to = shorten_path("/home/sysop/fido/inbound/other/dir/two.pkt", 40);
  char message[256];
  std::snprintf(message, sizeof message, "Can't rename file '%s' to '%s'", from.c_str(),
                to.c_str());
  EXPECT_STREQ(message,
               "Can't rename file '/.../fido/outbound/deep/dir/one.pkt' to "
               "'/.../fido/inbound/other/dir/two.pkt'");
}

TEST(FormatNumber, Cases) {
  struct Case {
    std::uint64_t value;
    int digits;
    const char* expected;
  };
  const Case cases[] = {
      {1234567, 7, "1.234.567"},
      {5, 4, "    5"},
      {0, 4, "    0"},
      {999, 3, "999"},
      {1000, 4, "1.000"},
      {1234567, 9, "  1.234.567"},
      {123456789, 9, "123.456.789"},
      // More digits than asked for: the field grows, no digit is lost.
      {1234567, 4, "1.234.567"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_number(c.value, c.digits), c.expected) << c.value << " in " << c.digits;
  }
}

}  // namespace
}  // namespace satchel
