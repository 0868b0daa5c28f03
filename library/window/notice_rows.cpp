// The rows of a notice (see notice_rows.h).
#include "window/notice_rows.h"

#include <algorithm>

namespace bramble {

std::vector<std::string> notice_rows(const std::string& text, int width) {
  const std::size_t room = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> rows;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.size() - at <= room) {
      rows.push_back(text.substr(at));
      break;
    }
    // The last blank within the row and the place just after it.
    std::size_t end = text.rfind(' ', at + room);
    if (end == std::string::npos || end <= at) {
      rows.push_back(text.substr(at, room));
      at += room;
    } else {
      const std::size_t next = end + 1;
      while (end > at && text[end - 1] == ' ') --end;
      rows.push_back(text.substr(at, end - at));
      at = next;
    }
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return rows;
}

}  // namespace bramble
