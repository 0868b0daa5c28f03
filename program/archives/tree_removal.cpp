// Removing a directory tree with system calls alone (see tree_removal.h).
#include "archives/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace satchel {

namespace {

// Bounds the walk when something cannot be removed and would be visited again and again.
constexpr int kMaxSteps = 100000;
constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool is_dot_entry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Removes what it can in the directory open as `fd`; the first subdirectory that is not empty
// is opened (mode 0700 first, as archivers restore modes that lock their owner out) and
// returned, else -1.
int clear_entries(int fd) {
  alignas(dirent64) char buffer[4096];
  lseek(fd, 0, SEEK_SET);
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got <= 0) return -1;
    for (ssize_t at = 0; at < got;) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      if (is_dot_entry(entry->d_name)) continue;
      if (unlinkat(fd, entry->d_name, 0) == 0) continue;
      if (errno != EISDIR && errno != EPERM) continue;
      if (unlinkat(fd, entry->d_name, AT_REMOVEDIR) == 0) continue;
      if (fchmodat(fd, entry->d_name, 0700, 0) != 0) {
        // Still worth trying: the directory may be open to us as it is.
      }
      const int below = openat(fd, entry->d_name, kOpenFlags);
      if (below >= 0) return below;
    }
  }
}

bool same_file(int fd, const struct stat& other) {
  struct stat info {};
  return fstat(fd, &info) == 0 && info.st_dev == other.st_dev && info.st_ino == other.st_ino;
}

}  // namespace

bool remove_tree(const char* path) {
  struct stat info {};
  if (lstat(path, &info) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return unlink(path) == 0;
  int fd = open(path, kOpenFlags);
  if (fd < 0) return false;
  struct stat top {};
  fstat(fd, &top);
  fchmod(fd, 0700);
  // Depth first without a stack: down into the first directory that is not empty, up through
  // ".." once a directory is empty, until the top is empty.
  for (int step = 0; step < kMaxSteps; ++step) {
    const int below = clear_entries(fd);
    if (below >= 0) {
      close(fd);
      fd = below;
      continue;
    }
    if (same_file(fd, top)) break;
    const int above = openat(fd, "..", kOpenFlags);
    close(fd);
    if (above < 0) return false;
    fd = above;
  }
  close(fd);
  return rmdir(path) == 0;
}

}  // namespace satchel
