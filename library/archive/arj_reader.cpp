// The ARJ directory reader: a chain of basic headers, each followed by its extended headers
// and the file's packed data.
#include <cstring>

#include "archive/archive_entry.h"
#include "archive/archive_input.h"
#include "archive/directory_list.h"
#include "archive/dos_time.h"
#include "util/little_endian.h"

namespace bramble {
namespace {

constexpr std::uint16_t header_id = 0xEA60;
constexpr std::size_t max_basic_header = 2600;
constexpr std::size_t min_first_header = 20;  // up to and including the unpacked size
constexpr std::size_t crc_size = 4;
constexpr unsigned char type_binary = 0;
constexpr unsigned char type_text = 1;
constexpr unsigned char host_unix = 2;  // stores a Unix time stamp in place of the DOS one
// The file goes on in the next volume, or started in the one before.
constexpr unsigned char flags_volume_parts = 0x04 | 0x08;

}  // namespace

int walk_arj(ArchiveInput& input, const EntryFound& found, FREADPROGRESS progress) {
  std::uint64_t pos = 0;
  std::uint16_t listed = 0;
  for (;;) {
    if (progress) progress(static_cast<std::uint16_t>(listed + 1));
    unsigned char start[4];
    if (!input.read_at(pos, start, sizeof start) || get_le16(start) != header_id) return 11;
    const std::size_t basic_size = get_le16(start + 2);
    if (basic_size == 0) return 0;  // end of archive
    if (basic_size > max_basic_header) return 11;

    unsigned char basic[max_basic_header + 1];
    if (!input.read_at(pos + 4, basic, basic_size)) return 11;
    basic[basic_size] = 0;
    // The name follows the first header, whose size the header itself gives.
    const std::size_t first_size = basic[0];
    if (first_size < min_first_header || first_size > basic_size) return 11;

    // Extended headers: a size word, that many bytes and a CRC each, up to a size of 0.
    std::uint64_t next = pos + 4 + basic_size + crc_size;
    for (;;) {
      unsigned char size_word[2];
      if (!input.read_at(next, size_word, sizeof size_word)) return 11;
      next += 2;
      const std::uint16_t extended_size = get_le16(size_word);
      if (extended_size == 0) break;
      next += extended_size + crc_size;
    }

    const unsigned char type = basic[6];
    if (type == type_binary || type == type_text) {
      ArchiveEntry entry;
      if (basic[3] == host_unix) {
        const DosDateTime stamp = dos_from_unix(get_le32(basic + 8));
        entry.dos_time = stamp.time;
        entry.dos_date = stamp.date;
      } else {
        entry.dos_time = get_le16(basic + 8);
        entry.dos_date = get_le16(basic + 10);
      }
      entry.packed = get_le32(basic + 12);
      entry.unpacked = get_le32(basic + 16);
      entry.continued = (basic[4] & flags_volume_parts) != 0;
      const char* name = reinterpret_cast<const char*>(basic + first_size);
      entry.name.assign(name, strnlen(name, basic_size - first_size));
      next += entry.packed;
      if (next > input.size()) return 11;
      if (!found(entry)) return 8;
      ++listed;
    }
    if (next > input.size()) return 11;
    pos = next;
  }
}

}  // namespace bramble

int FREADARJ(ListNode** list, const char* path, const char* format, FREADPROGRESS progress) {
  return bramble::read_directory_list(list, path, format, progress, bramble::walk_arj);
}
