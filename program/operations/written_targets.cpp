// The files a Move wrote its messages to, watched until the source has lost them.
#include "operations/written_targets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "base/shorten_path.h"
#include "base/user_prompts.h"

namespace satchel {

namespace {

constexpr std::size_t kTailSize = 16;
// A tosser that opened a target before the messages were in it (it read the old end word)
// tosses what it saw and removes the file; the check waits this long after the last target
// was written, so that such a one has let go of it by then and is seen.
constexpr auto kSettle = std::chrono::milliseconds(300);

// Descriptors kept open (and with them the locks of the files written): enough for packet and
// text targets; the files of a long .msg series beyond them are checked by their names.
constexpr std::size_t kKeptOpen = 64;

struct WrittenFile {
  std::string path;
  int fd = -1;  // a descriptor of its own: the file stays known even when it loses its name
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::string tail;  // its last bytes as written
};

struct Watch {
  bool active = false;
  bool lost = false;
  std::chrono::steady_clock::time_point last_written{};
  std::vector<WrittenFile> files;
};

Watch& watch() {
  static Watch state;
  return state;
}

std::string tail_of(int fd, off_t size) {
  const off_t from = std::max<off_t>(0, size - static_cast<off_t>(kTailSize));
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  const ssize_t got = pread(fd, tail.data(), tail.size(), from);
  tail.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return tail;
}

bool still_holds(const WrittenFile& file) {
  struct stat named {};
  if (stat(file.path.c_str(), &named) != 0 || named.st_dev != file.device ||
      named.st_ino != file.inode || named.st_nlink == 0 || named.st_size != file.size)
    return false;
  struct stat held {};
  if (file.fd >= 0)
    return fstat(file.fd, &held) == 0 && held.st_nlink > 0 && held.st_size == file.size &&
           tail_of(file.fd, file.size) == file.tail;
  const int fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool same = fstat(fd, &held) == 0 && held.st_dev == file.device &&
                    held.st_ino == file.inode && tail_of(fd, file.size) == file.tail;
  close(fd);
  return same;
}

}  // namespace

TargetWatch::TargetWatch() {
  watch() = Watch{};
  watch().active = true;
}

TargetWatch::~TargetWatch() {
  for (const WrittenFile& file : watch().files)
    if (file.fd >= 0) close(file.fd);
  watch() = Watch{};
}

bool TargetWatch::lost() const {
  return watch().lost;
}

void note_written_target(const std::string& path, int fd) {
  if (!watch().active) return;
  WrittenFile file;
  file.path = path;
  struct stat info {};
  if (fstat(fd, &info) == 0) {
    file.device = info.st_dev;
    file.inode = info.st_ino;
    file.size = info.st_size;
    file.tail = tail_of(fd, info.st_size);
  }  // else nothing matches it: counted as taken away
  if (watch().files.size() < kKeptOpen) file.fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  watch().files.push_back(std::move(file));
  watch().last_written = std::chrono::steady_clock::now();
}

int check_written_targets(const std::string& source) {
  if (watch().files.empty()) return 0;
  std::this_thread::sleep_until(watch().last_written + kSettle);
  for (const WrittenFile& file : watch().files) {
    if (still_holds(file)) continue;
    watch().lost = true;
    show_error(
        "The moved messages are no longer in\n'%s':\nanother program took or changed it. "
        "They stay in\n'%s'.",
        shorten_path(file.path, 40).c_str(), shorten_path(source, 40).c_str());
    return 1;
  }
  return 0;
}

}  // namespace satchel
