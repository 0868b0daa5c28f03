// Text cut at a window's right edge: the window system wraps text that runs past it, which
// on a narrow screen would write over the start of a one-row window.
#pragma once
#include <string>

namespace satchel {

// The part of `text` that fits in the client row of `window` from column x (empty when x
// lies past the right edge).
std::string clip_to_window(int window, int x, const std::string& text);

// Writes the part of `text` that fits from column x of row y (control characters act).
void print_clipped(int window, int x, int y, const std::string& text);

}  // namespace satchel
