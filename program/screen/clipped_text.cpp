// Text cut at a window's right edge.
#include "screen/clipped_text.h"

#include <bramble.h>

namespace satchel {

std::string clip_to_window(int window, int x, const std::string& text) {
  int width = 0, height = 0;
  // The subtraction below needs 0 <= x < width: in 80 columns, x = 74 leaves six characters and x
  // = 80 leaves none.
  if (WGETSIZE(window, &width, &height) != 0 || x < 0 || x >= width) return {};
  return text.substr(0, static_cast<std::size_t>(width - x));
}

void print_clipped(int window, int x, int y, const std::string& text) {
  const std::string part = clip_to_window(window, x, text);
  if (!part.empty()) WPRINTS(window, x, y, part.c_str());
}

}  // namespace satchel
