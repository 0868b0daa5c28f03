// The MSGID serials of this system, kept in a small locked file.
#include "model/msgid_serial.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/program_paths.h"

namespace satchel {

namespace {

// The file holds the serial as 8 hex digits and a line feed: written in one call of 9 bytes,
// a kill leaves the old value or the new one.
constexpr std::size_t kStateSize = 9;

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string msgid_serial_path() {
  const std::string directory = user_cache_directory();
  return directory.empty() ? std::string() : directory + "msgid-serial";
}

int reserve_msgid_serial(const std::string& path, std::time_t now, std::uint32_t& serial) {
  if (path.empty()) return ENOENT;
  if (!make_parent_directories(path)) return errno != 0 ? errno : EACCES;
  OpenFile file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (file.fd() < 0) return errno;
  while (flock(file.fd(), LOCK_EX) != 0)
    if (errno != EINTR) return errno;
  char text[kStateSize + 1] = {};
  const ssize_t got = pread(file.fd(), text, kStateSize, 0);
  if (got < 0) return errno;
  std::uint32_t last = 0;
  bool known = false;
  if (got == static_cast<ssize_t>(kStateSize) && text[8] == '\n') {
    char* end = nullptr;
    text[8] = '\0';
    last = static_cast<std::uint32_t>(std::strtoul(text, &end, 16));
    known = end == text + 8;
  }
  std::uint32_t next = known ? last + 1 : 0;
  const auto floor = static_cast<std::uint32_t>(now);
  // Behind the clock (or wrapped round 2^32): the clock's.
  if (!known || next < floor) next = floor;
  char written[kStateSize + 1];
  std::snprintf(written, sizeof written, "%08x\n", static_cast<unsigned>(next));
  if (pwrite(file.fd(), written, kStateSize, 0) != static_cast<ssize_t>(kStateSize))
    return errno != 0 ? errno : ENOSPC;
  serial = next;
  return 0;
}

}  // namespace satchel
