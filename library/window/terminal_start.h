// Taking the terminal for the screen at once, rather than on first use.
#pragma once

namespace bramble {

// Takes the terminal and installs the signal handlers (SIGINT, SIGTERM, SIGHUP and SIGABRT
// put the terminal back and end the program with exit code 3, SIGQUIT puts it back and ends
// as SIGQUIT does; SIGTSTP hands it back until the program continues in the foreground).
// Waits, stopped, while the program is in the background. True once the terminal is taken;
// without a terminal on standard input and output (or of a type that cannot be used) false,
// with the reason kept for terminal_error(), and every later call gives the same answer.
// Nothing is written and the program goes on.
bool start_terminal();
// Why the terminal could not be taken, or "" while nothing failed.
const char* terminal_error();

}  // namespace bramble
