// The files a Move wrote its messages to, watched until the source has lost them.
#include "operations/written_targets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "base/shorten_path.h"
#include "base/user_prompts.h"

namespace satchel {

namespace {

constexpr std::size_t kTailSize = 16;

struct WrittenFile {
  std::string path;
  int fd = -1;  // a descriptor of its own: the file stays known even when it loses its name
  off_t size = 0;
  std::string tail;  // its last bytes as written
};

struct Watch {
  bool active = false;
  bool lost = false;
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
  struct stat held {};
  struct stat named {};
  return fstat(file.fd, &held) == 0 && held.st_nlink > 0 && held.st_size == file.size &&
         stat(file.path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino && tail_of(file.fd, held.st_size) == file.tail;
}

}  // namespace

TargetWatch::TargetWatch() {
  watch() = Watch{};
  watch().active = true;
}

TargetWatch::~TargetWatch() {
  for (const WrittenFile& file : watch().files) close(file.fd);
  watch() = Watch{};
}

bool TargetWatch::lost() const {
  return watch().lost;
}

void note_written_target(const std::string& path, int fd) {
  if (!watch().active) return;
  WrittenFile file;
  file.path = path;
  file.fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  struct stat info {};
  if (file.fd < 0 || fstat(file.fd, &info) != 0) {
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;  // cannot be watched: counts as lost
  } else {
    file.size = info.st_size;
    file.tail = tail_of(file.fd, info.st_size);
  }
  watch().files.push_back(std::move(file));
}

int check_written_targets(const std::string& source) {
  for (const WrittenFile& file : watch().files) {
    if (file.fd >= 0 && still_holds(file)) continue;
    watch().lost = true;
    show_error(
        "File '%s' no longer holds the moved messages:\nanother program took or changed it.\n"
        "They were not removed from '%s'.",
        shorten_path(file.path, 40).c_str(), shorten_path(source, 40).c_str());
    return 1;
  }
  return 0;
}

}  // namespace satchel
