// The terminal services of the process: one screen on standard input and output, taken on
// first use and handed back at exit.
#include <unistd.h>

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

// The keyboard of a process without a terminal: every read and flush fails.
class DetachedKeyboard : public Keyboard {
 public:
  int read_key(KeyEvent&, bool) override { return 1; }
  int flush() override { return 1; }
  void pause(int milliseconds) override { sleep_ms(milliseconds); }
};

// Takes the terminal once; false with `error` set when there is none.
bool take_terminal(std::string& error) {
  TerminalScreen& screen = process_screen();
  if (screen.running()) return true;
  if (!screen.start(error)) return false;
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(hand_back_at_exit);
  }
  return true;
}

}  // namespace

void start_terminal() {
  std::string error;
  if (!take_terminal(error)) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
    std::exit(1);
  }
}

Display* terminal_display() {
  start_terminal();
  static TerminalDisplay* display = new TerminalDisplay(process_screen());
  return display;
}

Keyboard* terminal_keyboard() {
  std::string error;
  if (!take_terminal(error)) {
    static DetachedKeyboard detached;
    return &detached;
  }
  static TerminalKeyboard* keyboard = new TerminalKeyboard(process_screen());
  return keyboard;
}

int terminal_process_type() {
  return isatty(STDIN_FILENO) ? 2 : 4;
}

}  // namespace bramble
