// Calls the library's process-type and keyboard functions before any screen is started, as a
// program that may run without a terminal would, then WINIT and a few screen calls, and
// prints what they return. With a file
// name as argument its standard output goes to that file. When standard input is a
// terminal it waits for one line before it ends, so the test can look at the terminal.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "bramble.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) return 2;
    close(fd);
  }
  std::printf("type %d\n", WGETSESTYPE());
  std::fflush(stdout);
  if (isatty(STDIN_FILENO)) {
    char line[64];
    if (std::fgets(line, sizeof line, stdin) == nullptr) return 2;
    return 0;
  }
  std::printf("key %u\n", static_cast<unsigned>(MGETKEY(0)));
  std::printf("free %s\n", MFREEKEY() != 0 ? "error" : "0");
  // The screen cannot start: WINIT says so and the program goes on.
  const int init = WINIT(0);
  std::printf("winit %d (%s)\n", init, MTERMERROR());
  WRESTORE(0);
  std::printf("went on\n");
  return 0;
}
