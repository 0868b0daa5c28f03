// File names on the screen: UTF-8 names under a UTF-8 locale, anything else byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "base/file_names.h"
#include "base/shorten_path.h"

namespace satchel {
namespace {

class FileNames : public ::testing::Test {
 protected:
  void TearDown() override { set_file_names_utf8(false); }
};

TEST_F(FileNames, ShownAsCharactersOnlyWhenUtf8AndValid) {
  struct Case {
    bool utf8;
    std::string name;
    std::string shown;
    std::size_t length;
  } cases[] = {
      // Under a UTF-8 locale a valid name is itself.
      {true, "n\xC3\xA4.pkt", "n\xC3\xA4.pkt", 6},
      {true, "d\xC3\xAFr \xC3\xBC/\xE6\x97\xA5.msg", "d\xC3\xAFr \xC3\xBC/\xE6\x97\xA5.msg", 11},
      // A byte that begins no character: the whole name byte by byte in code page 437
      // (0xFF is a no-break space, 0x84 'ä'), so it shows and keeps its length in cells.
      {true, "bad\xFF\x84.pkt", "bad\xC2\xA0\xC3\xA4.pkt", 9},
      // Under another locale every name is bytes: the UTF-8 of 'ä' shows as two glyphs.
      {false, "n\xC3\xA4.pkt", "n\xE2\x94\x9C\xC3\xB1.pkt", 7},
      // Control bytes stay themselves: the window system draws them as glyphs.
      {true,
       "a\x01"
       "b",
       "a\x01"
       "b",
       3},
  };
  for (const Case& c : cases) {
    set_file_names_utf8(c.utf8);
    EXPECT_EQ(shown_name(c.name), c.shown) << c.name;
    EXPECT_EQ(shown_name_length(c.name), c.length) << c.name;
  }
}

TEST_F(FileNames, ShortenedPathsCountCharacters) {
  // 19 characters, 24 bytes.
  const std::string path = "/h\xC3\xB6me/d\xC3\xAFr/\xC3\xBC\xC3\xBC/n\xC3\xA4.pkt";
  set_file_names_utf8(true);
  EXPECT_EQ(shorten_path(path, 19), path);
  EXPECT_EQ(shorten_path(path, 18), "/.../d\xC3\xAFr/\xC3\xBC\xC3\xBC/n\xC3\xA4.pkt");
  // Byte by byte every byte is a cell.
  set_file_names_utf8(false);
  EXPECT_EQ(shorten_path(path, 19), "/.../\xC3\xBC\xC3\xBC/n\xC3\xA4.pkt");
}

TEST_F(FileNames, PathFieldsAreUtf8OnlyUnderAUtf8Locale) {
  set_file_names_utf8(true);
  EXPECT_NE(path_field_flags(), 0);
  set_file_names_utf8(false);
  EXPECT_EQ(path_field_flags(), 0);
}

}  // namespace
}  // namespace satchel
