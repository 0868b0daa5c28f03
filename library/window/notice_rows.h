// The rows a one-line notice takes on a display too narrow for it.
#pragma once

#include <string>
#include <vector>

namespace bramble {

// `text` in rows of at most `width` characters, broken after the last blank that fits (the
// blank dropped); a word longer than a row is cut where the row ends.
std::vector<std::string> notice_rows(const std::string& text, int width);

}  // namespace bramble
