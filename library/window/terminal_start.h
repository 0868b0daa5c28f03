// Taking the terminal for the screen at once, rather than on first use.
#pragma once

namespace bramble {

// Takes the terminal and installs the signal handlers (SIGINT, SIGTERM, SIGHUP and SIGABRT
// put the terminal back and end the program with exit code 3, SIGQUIT puts it back and ends
// as SIGQUIT does; SIGTSTP hands it back until the program continues in the foreground).
// Waits, stopped, while the program is in the background. Without a terminal on standard
// input and output: one line on
// standard error, exit code 1. Does nothing once the terminal is taken.
void start_terminal();

}  // namespace bramble
