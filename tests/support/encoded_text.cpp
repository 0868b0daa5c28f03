// Text in other character sets, for the tests.
#include "encoded_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace test_text {

// Converts UTF-8 test text with iconv, reporting an unknown character set or unconvertible text as
// a test failure.
std::string encode(const std::string& utf8, const char* charset) {
  iconv_t converter = iconv_open(charset, "UTF-8");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << charset;
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = utf8, out(utf8.size() * 4, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t from_left = in.size(), to_left = out.size();
  EXPECT_NE(iconv(converter, &from, &from_left, &to, &to_left), static_cast<std::size_t>(-1))
      << utf8 << " in " << charset;
  iconv_close(converter);
  // iconv lowers `to_left` by what it writes, so the difference is the converted length; the spare
  // zeros are cut off.
  out.resize(out.size() - to_left);
  return out;
}

}  // namespace test_text
