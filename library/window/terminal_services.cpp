// The terminal services of the process: one screen on standard input and output, taken on
// first use and handed back at exit. Without a terminal nothing is taken and the caller is
// told; the library never ends its program.
#include <unistd.h>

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

std::string& last_error() {
  static std::string* error = new std::string;
  return *error;
}

}  // namespace

bool start_terminal() {
  // One attempt: a process without a terminal does not get one later, and every later call
  // answers at once.
  static bool failed = false;
  if (failed) return false;
  std::string error;
  if (take_terminal(error)) return true;
  failed = true;
  last_error() = error;
  return false;
}

const char* terminal_error() {
  return last_error().c_str();
}

Display* terminal_display() {
  if (!start_terminal()) return nullptr;
  static TerminalDisplay* display = new TerminalDisplay(process_screen());
  return display;
}

Keyboard* terminal_keyboard() {
  if (!start_terminal()) {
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
