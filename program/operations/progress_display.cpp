// The "Writing message:" window shown while messages are written.
#include "operations/progress_display.h"

#include <bramble.h>

#include <cstdio>

#include "screen/main_screen.h"

namespace satchel {

// Only a count of 0 activates the window, so a series of calls starts at 0 and ends with -1.
void show_progress(int count) {
  const int window = main_screen().progress.handle;
  if (window == 0) return;
  if (count == -1) {
    WDEACTIVE(window);
    return;
  }
  if (count == 0) {
    WACTIVE(window);
    WCPUTS(window, 2, "Writing message:     ");
  }
  // Counts 0 to 6 show 1, then 5: 1 to 4 leave the text alone.
  if (count < 0 || count % 5 != 0) return;
  char text[16];
  std::snprintf(text, sizeof text, "%4u", count == 0 ? 1u : static_cast<unsigned>(count));
  WPRINTS(window, 30, 2, text);
}

}  // namespace satchel
