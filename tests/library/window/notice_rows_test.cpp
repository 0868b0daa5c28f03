// The rows of the "too small" notice on a narrow display: broken between words.
#include "window/notice_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bramble {
namespace {

// A row takes words while they fit, blanks between them included. The notice has 38 characters, so
// width 38 keeps one row and 37 moves "72x24" down. Blanks at a break vanish, even double ones,
// and empty text gives no rows, not one empty row.
TEST(NoticeRows, BreakBetweenWordsAndCutOnlyAWordLongerThanARow) {
  const std::string notice = "Terminal too small: 30x20, needs 72x24";
  const struct {
    std::string text;
    int width;
    std::vector<std::string> rows;
  } cases[] = {
      {notice, 80, {notice}},
      {notice, 38, {notice}},
      {notice, 37, {"Terminal too small: 30x20, needs", "72x24"}},
      {notice, 30, {"Terminal too small: 30x20,", "needs 72x24"}},
      {notice, 12, {"Terminal too", "small:", "30x20, needs", "72x24"}},
      {"abcdefghij klm", 4, {"abcd", "efgh", "ij", "klm"}},
      {"two  blanks", 4, {"two", "blan", "ks"}},
      {"", 10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
    EXPECT_EQ(notice_rows(c.text, c.width), c.rows);
  }
}

}  // namespace
}  // namespace bramble
