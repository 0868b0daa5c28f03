// The " Sort " dialog window shared by the message list and the browsers: one radio button
// per order over the caller's flags.
#pragma once
#include <cstdint>
#include <vector>

namespace satchel {

// Runs a form of radio buttons (column 1, rows 1 to n) named `names`, bound to `flags`, in a
// window with the given corners; the key bar is blank meanwhile. 0 when accepted, or the
// form's code (cancelled: the flags as they were).
int run_sort_radio_dialog(int x1, int y1, int x2, int y2, const std::vector<const char*>& names,
                          const std::vector<std::uint16_t*>& flags);

}  // namespace satchel
