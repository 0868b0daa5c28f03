// Signal handling for the terminal: the fatal signals put the terminal back and end the
// program with exit code 3 (SIGQUIT puts it back and ends as SIGQUIT does), a stop signal
// hands the terminal back until the program continues, a resize is passed on. Handlers use
// only async-signal-safe calls on bytes and settings prepared beforehand, and touch the
// terminal only while the screen holds it.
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
// The screen wants the terminal (false while it is handed back to an outside program).
void set_terminal_active(bool active);
// Whether the screen's modes and picture are on the terminal now. A stop hands the terminal
// back and clears it; the screen takes the terminal again, in the foreground only, with
// take_terminal_again().
bool terminal_held();
void set_terminal_held(bool held);
// Sets the screen's modes and sends the prepared bytes that take the terminal after a stop.
void take_terminal_again();
// Whether this process group is the terminal's foreground group (true when the terminal
// cannot tell: it is not the controlling one).
bool in_foreground(int fd);
// Readable end of the pipe a handler writes to when the screen needs attention; -1 before
// install_terminal_signals().
int terminal_wake_fd();
// Takes the pending events: a resize, a return from a stop (the screen must be drawn again).
bool take_terminal_resized();
bool take_terminal_resumed();
// Stops the process group as the terminal's suspend key does (SIGTSTP).
void stop_terminal_process();
// Stops the process group as a background read of the terminal does (SIGTTIN), for a program
// in the background that wants the terminal; continued by the shell's fg.
void stop_for_terminal_input();

}  // namespace bramble
