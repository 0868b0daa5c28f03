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

inline int stop_never(std::uint32_t) {
  return 0;
}

const char kProgramFormat[] = "%s %s  %3d%%  %02d-%02d-%02d  %02d:%02d:%02d  %-29.29s";

// Runs a directory reader with the program's format: it ends with one of its codes, and
// every node has its name and a display line. FREADARCHIVE over the same file, for `kind`,
// ends alike with the same names and no node kinds but its own marks.
inline void run_reader(int (*reader)(ListNode**, const char*, const char*, FREADPROGRESS),
                       const std::uint8_t* data, std::size_t size, int kind) {
  const std::string path = scratch_file(data, size);
  ListNode* list = nullptr;
  const int rc = reader(&list, path.c_str(), kProgramFormat, count_progress);
  check(rc == 0 || rc == 11);
  ListNode* again = nullptr;
  check(FREADARCHIVE(&again, path.c_str(), kind, kProgramFormat, stop_never) == rc);
  const ListNode* other = again;
  for (ListNode* node = list; node; node = node->next, other = other->next) {
    check(node->text != nullptr && node->data != nullptr);
    check(std::strlen(static_cast<const char*>(node->data)) >= 60);
    check(other != nullptr && std::strcmp(node->text, other->text) == 0);
    check((other->kind & ~(FENTRY_CONTINUED | FENTRY_NUL_IN_NAME)) == 0);
    std::free(node->data);
    std::free(other->data);
  }
  check(other == nullptr);
  MLISTFREE(&list);
  MLISTFREE(&again);
  unlink(path.c_str());
}

}  // namespace archive_fuzz
