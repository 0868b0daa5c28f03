// Telling packets, stored messages and archives apart by name and first bytes.
#include "archive/file_kind.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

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
    return kind_zip;
  if (h[0] == 0x60 && h[1] == 0xEA) return kind_arj;
  if (h[2] == '-' && h[3] == 'l' && h[4] == 'h' && h[6] == '-') return kind_lha;
  if (std::memcmp(h, "Rar!\x1a\x07\x00", 7) == 0) return kind_rar;
  if (get_le16(h + 18) == 2 && n >= packet_header_size) return kind_packet;
  return kind_other;
}

int file_kind(const char* path, int& kind) {
  if (has_msg_extension(path)) {
    kind = kind_stored_message;
    return 0;
  }
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    kind = kind_other;
    return 110;
  }
  unsigned char head[head_size] = {};
  std::size_t n = std::fread(head, 1, head_size, f);
  std::fclose(f);
  kind = kind_from_header(head, n);
  return 0;
}

}  // namespace bramble

int FGETFILETYPE(const char* path, int32_t* kind) {
  int k = 0;
  int rc = path ? bramble::file_kind(path, k) : 110;
  if (kind) *kind = k;
  return rc;
}
