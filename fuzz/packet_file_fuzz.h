// Shared by the packet fuzz targets: one scratch file per run, removed at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>

namespace packet_fuzz {

// The path of the run's scratch file, or nullptr when it cannot be made.
inline const char* packet_path() {
  static char name[] = "/tmp/satchel-fuzz-packet-XXXXXX";
  static const bool made = [] {
    int fd = mkstemp(name);
    if (fd < 0) return false;
    close(fd);
    std::atexit([] { unlink(name); });
    return true;
  }();
  return made ? name : nullptr;
}

}  // namespace packet_fuzz
