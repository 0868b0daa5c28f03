// The "Please wait ..." window shown while a list is sorted.
#include "screen/wait_window.h"

#include <bramble.h>

#include "screen/main_screen.h"

namespace satchel {

namespace {

// Keeps the handle of the one wait window between calls, 0 while none is up, so turning it on
// twice opens one window and turning it off twice releases it once.
int wait_window = 0;

}  // namespace

void show_wait(bool on) {
  if (!on) {
    if (wait_window != 0) WRELEASE(wait_window);
    wait_window = 0;
    return;
  }
  if (wait_window != 0) return;
  const MainScreen& screen = main_screen();
  const int left = (screen.cols - 35) / 2;
  const int top = (screen.rows - 7) / 2;
  // The corners are inclusive, hence + 34 and + 6: an 80 by 25 screen gives columns 22 to 56 and
  // rows 9 to 15.
  wait_window = WDEFINE(left, top, left + 34, top + 6, 7, 0x83, nullptr, nullptr);
  if (wait_window == 0) return;
  keep_centred(wait_window);
  WCPUTS(wait_window, 2, "Please wait ...");
  WACTIVE(wait_window);
}

}  // namespace satchel
