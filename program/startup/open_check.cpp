// The check that a file named on the command line can be opened, before anything else runs.
#include "startup/open_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace satchel {

bool check_file_opens(const std::string& path) {
  // O_NONBLOCK: a FIFO named by mistake must not hang the check.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  std::fprintf(stderr, "satchel: cannot open '%s': %s\n", path.c_str(), std::strerror(errno));
  return false;
}

}  // namespace satchel
