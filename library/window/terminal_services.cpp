// The terminal services of the process: one screen on standard input and output, taken on
// first use and handed back at exit.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/terminal_display.h"
#include "window/terminal_start.h"

namespace bramble {
namespace {

TerminalScreen& process_screen() {
  static TerminalScreen* screen = new TerminalScreen(TerminalScreen::Options{});
  return *screen;
}

void hand_back_at_exit() {
  process_screen().stop();
}

}  // namespace

void start_terminal() {
  TerminalScreen& screen = process_screen();
  if (screen.running()) return;
  std::string error;
  if (!screen.start(error)) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
    std::exit(1);
  }
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(hand_back_at_exit);
  }
}

Display* terminal_display() {
  start_terminal();
  static TerminalDisplay* display = new TerminalDisplay(process_screen());
  return display;
}

Keyboard* terminal_keyboard() {
  start_terminal();
  static TerminalKeyboard* keyboard = new TerminalKeyboard(process_screen());
  return keyboard;
}

}  // namespace bramble
