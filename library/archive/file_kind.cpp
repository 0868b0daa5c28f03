// Telling packets, stored messages and archives apart by name and first bytes.
#include "archive/file_kind.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "bramble.h"
#include "util/little_endian.h"

namespace bramble {
namespace {

constexpr std::size_t head_size = 64;
constexpr std::size_t packet_header_size = 60;  // 58-byte header plus the end word

bool has_msg_extension(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const char* dot = std::strrchr(name, '.');
  return dot && strcasecmp(dot, ".msg") == 0;
}

}  // namespace

int kind_from_header(const unsigned char* h, std::size_t n) {
  if (h[0] == 'P' && h[1] == 'K' &&
      ((h[2] == 1 && h[3] == 2) || (h[2] == 3 && h[3] == 4) || (h[2] == 5 && h[3] == 6)))
    return FKIND_ZIP;
  if (h[0] == 0x60 && h[1] == 0xEA) return FKIND_ARJ;
  if (h[2] == '-' && h[3] == 'l' && h[4] == 'h' && h[6] == '-') return FKIND_LHA;
  if (std::memcmp(h, "Rar!\x1a\x07\x00", 7) == 0) return FKIND_RAR;
  if (get_le16(h + 18) == 2 && n >= packet_header_size) return FKIND_PACKET;
  return FKIND_OTHER;
}

// A FIFO, socket or device is never opened: reading one could wait for ever.
bool is_special_file(const struct stat& info) {
  return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

int file_kind(const char* path, int& kind) {
  kind = FKIND_OTHER;
  struct stat info {};
  if (stat(path, &info) == 0 && is_special_file(info)) return BRAMBLE_OPEN_FAILED;
  if (has_msg_extension(path)) {
    kind = FKIND_STORED_MESSAGE;
    return 0;
  }
  // Opened without waiting, so a FIFO put in its place meanwhile is refused, not read.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return BRAMBLE_OPEN_FAILED;
  if (fstat(fd, &info) != 0 || is_special_file(info)) {
    close(fd);
    return BRAMBLE_OPEN_FAILED;
  }
  unsigned char head[head_size] = {};
  std::size_t n = 0;
  while (n < head_size) {
    const ssize_t got = read(fd, head + n, head_size - n);
    if (got <= 0) break;
    n += static_cast<std::size_t>(got);
  }
  close(fd);
  kind = kind_from_header(head, n);
  return 0;
}

}  // namespace bramble

int FGETFILETYPE(const char* path, int32_t* kind) {
  int k = 0;
  int rc = path ? bramble::file_kind(path, k) : BRAMBLE_OPEN_FAILED;
  if (kind) *kind = k;
  return rc;
}
