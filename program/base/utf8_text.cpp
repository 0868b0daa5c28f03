// Texts decoded for the screen.
#include "base/utf8_text.h"

#include <bramble.h>

namespace satchel {

std::string shown_text(int charset, std::string_view bytes) {
  if (bytes.empty()) return {};
  // A byte gives at most three bytes of UTF-8 (U+FFFD, or a character of the BMP), so one
  // pass fills a buffer of that size.
  std::string text(bytes.size() * 3 + 1, '\0');
  const std::size_t length =
      CHRSTOUTF8(charset, bytes.data(), bytes.size(), 0, text.data(), text.size());
  text.resize(length < text.size() ? length : text.size() - 1);
  return text;
}

std::size_t char_count(std::string_view utf8) {
  std::size_t count = 0;
  for (char byte : utf8) count += continues_char(byte) ? 0 : 1;
  return count;
}

std::string_view first_chars(std::string_view utf8, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; at < utf8.size(); ++at) {
    if (continues_char(utf8[at])) continue;
    if (taken++ == count) break;
  }
  return utf8.substr(0, at);
}

std::string fit_chars(std::string_view utf8, int width) {
  if (width <= 0) return {};
  std::string result(first_chars(utf8, static_cast<std::size_t>(width)));
  result.append(static_cast<std::size_t>(width) - char_count(result), ' ');
  return result;
}

}  // namespace satchel
