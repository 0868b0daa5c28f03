/*
 * Checks product_name, which looks a 16-bit code up in a binary list file and gives the name
 * stored with it, or "Unknown". The record helpers build small lists byte by byte, sound and
 * damaged, and one table of cases writes each to a temporary file and compares the answer.
 * Separate tests cover a missing file and the list in the bin directory, which has to be there
 * before that test runs.
 */
#include "model/product_list.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"
#include "test_paths.h"

namespace {

using satchel::product_name;

// A record as the list holds it: length byte (given, so damaged ones can be made), code, name.
std::string record(int length, unsigned code, const std::string& name) {
  // The length counts the whole record, its own byte included, and has to fit one byte, so 255 is
  // the largest. The code follows low byte first: 0x1234 is stored as 34 12.
  std::string r(1, static_cast<char>(length));
  r += static_cast<char>(code & 0xFF);
  r += static_cast<char>(code >> 8);
  return r + name;
}
std::string record(unsigned code, const std::string& name) {
  // Four covers the length byte, the two code bytes and the closing NUL, so "First" gives 5 + 4 =
  // 9.
  return record(static_cast<int>(name.size()) + 4, code, name + '\0');
}

const std::string kStart("\x02\x00", 2);  // the two bytes before the records

struct ListCase {
  const char* what;
  std::string bytes;
  unsigned code;
  // Null stands for the 252-letter name of the longest record, 255 less the 3 bytes of length and
  // code.
  const char* expected;
};

TEST(ProductList, LooksCodesUpAndTreatsDamageAsTheEnd) {
  const std::string two = kStart + record(0x00FE, "First") + record(0x1234, "Second");
  const ListCase cases[] = {
      {"first record", two + '\0', 0x00FE, "First"},
      {"last record, no end byte", two, 0x1234, "Second"},
      {"code absent", two + '\0', 0x4321, "Unknown"},
      {"the high byte counts", two + '\0', 0xFE00, "Unknown"},
      {"zero length ends the list", kStart + record(1, "A") + '\0' + record(2, "B"), 2, "Unknown"},
      {"length 2 is damage", kStart + record(2, 5, "") + record(5, "B"), 5, "Unknown"},
      {"length 1 is damage", kStart + std::string(1, '\x01') + record(2, "B"), 2, "Unknown"},
      {"truncated in the name", kStart + record(1, "A") + record(2, "Long name").substr(0, 7), 2,
       "Unknown"},
      {"truncated in the code", kStart + record(1, "A") + std::string("\x09\x02", 2), 2, "Unknown"},
      {"truncated in the start", std::string(1, '\x02'), 0, "Unknown"},
      {"empty file", "", 0, "Unknown"},
      {"name ends at the record's end", kStart + record(6, 7, "ABCDEF") + record(8, "Next"), 7,
       "ABC"},
      {"name ends at its NUL", kStart + record(9, 7, std::string("AB\0CDE", 6)), 7, "AB"},
      {"record of length 3 has no name", kStart + record(3, 7, "") + record(8, "Next"), 7, ""},
      {"longest record", kStart + record(1, "A") + record(255, 9, std::string(252, 'n')), 9,
       nullptr},
  };
  test_files::TempDir dir;
  const std::string path = dir.file("ftscprod.fe");
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case reuses the same path, so a lookup has to see the file as it is now, not what an
    // earlier call read.
    test_files::write_file(path, c.bytes);
    EXPECT_EQ(c.expected != nullptr ? c.expected : std::string(252, 'n'),
              product_name(path, c.code));
  }
}

TEST(ProductList, MissingFileIsNamedInPlaceOfTheProduct) {
  test_files::TempDir dir;
  EXPECT_EQ("file 'ftscprod.fe' not found", product_name(dir.file("ftscprod.fe"), 0xFE));
}

// The list written by the build from the published text list.
TEST(ProductList, BuiltListHoldsThePublishedNames) {
  const std::string path = test_paths::bin_dir() + "/ftscprod.fe";
  EXPECT_EQ("No_product_id_allocated", product_name(path, 0x00FE));
  EXPECT_EQ("D'Bridge", product_name(path, 0x001A));
  EXPECT_EQ("ClrgHouz", product_name(path, 0xAB8D));  // the last line, without CR LF
  EXPECT_EQ("Unknown", product_name(path, 0xFEFE));
}

}  // namespace
