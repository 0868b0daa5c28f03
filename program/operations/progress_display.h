// The "Writing message:" window shown while messages are written.
#pragma once

namespace satchel {

// 0 opens the window, -1 closes it; the count shown advances in steps of five (0 shows 1).
// Does nothing without the main screen.
void show_progress(int count);

}  // namespace satchel
