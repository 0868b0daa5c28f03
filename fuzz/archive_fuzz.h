// Shared by the archive fuzz targets: the input as a file, and one reader run over it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bramble.h"

namespace archive_fuzz {

inline void check(bool ok) {
  if (!ok) std::abort();
}

// A fresh file holding the input; the caller unlinks it.
inline std::string scratch_file(const std::uint8_t* data, std::size_t size) {
  char name[] = "/tmp/archive_fuzz_XXXXXX";
  int fd = mkstemp(name);
  check(fd >= 0);
  check(write(fd, data, size) == static_cast<ssize_t>(size));
  close(fd);
  return name;
}

inline void count_progress(std::uint16_t) {}

// Runs a directory reader with the program's format: it ends with one of its codes, and
// every node has its name and a display line.
inline void run_reader(int (*reader)(ListNode**, const char*, const char*, FREADPROGRESS),
                       const std::uint8_t* data, std::size_t size) {
  const std::string path = scratch_file(data, size);
  ListNode* list = nullptr;
  const int rc = reader(&list, path.c_str(),
                        "%s %s  %3d%%  %02d-%02d-%02d  %02d:%02d:%02d  %-29.29s", count_progress);
  check(rc == 0 || rc == 11);
  for (ListNode* node = list; node; node = node->next) {
    check(node->text != nullptr && node->data != nullptr);
    check(std::strlen(static_cast<const char*>(node->data)) >= 60);
    std::free(node->data);
  }
  MLISTFREE(&list);
  unlink(path.c_str());
}

}  // namespace archive_fuzz
