// Signal handling for the terminal: the fatal signals put the terminal back and end the
// program with exit code 3, a stop signal hands the terminal back until the program
// continues, a resize is passed on. Handlers use only async-signal-safe calls on bytes
// and settings prepared beforehand.
#pragma once

#include <termios.h>

#include <string>

namespace bramble {

constexpr int kSignalExitCode = 3;

struct TerminalRestore {
  int in_fd = 0;
  int out_fd = 1;
  termios original{};  // the settings found at start
  termios program{};   // the settings while the screen runs
  std::string leave;   // puts the terminal back: main screen, cursor, modes
  std::string enter;   // takes it again after a stop
};

// Installs the handlers (once per process) before the terminal library would install its own.
void install_terminal_signals();
// What the handlers restore; set while the screen is taken, cleared while it is handed back.
void set_terminal_restore(const TerminalRestore& restore);
void set_terminal_active(bool active);
// Readable end of the pipe a handler writes to when the screen needs attention; -1 before
// install_terminal_signals().
int terminal_wake_fd();
// Takes the pending events: a resize, a return from a stop (the screen must be drawn again).
bool take_terminal_resized();
bool take_terminal_resumed();
// Stops the process group as the terminal's suspend key does (SIGTSTP).
void stop_terminal_process();

}  // namespace bramble
