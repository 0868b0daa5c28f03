// The check that a file named on the command line can be opened, before anything else runs.
#include "startup/open_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace satchel {

bool check_file_opens(const std::string& path) {
  // O_NONBLOCK: a FIFO named by mistake must not hang the check.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "satchel: cannot open '%s': %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  struct stat info {};
  const bool usable = fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode));
  close(fd);
  // A FIFO, socket or device would block a reader or never end.
  if (!usable) std::fprintf(stderr, "satchel: '%s' is not a regular file\n", path.c_str());
  return usable;
}

}  // namespace satchel
