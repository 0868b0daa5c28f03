// The LHA directory reader: header levels 0 and 1 (8-bit header size, DOS date and time) and
// level 2 (16-bit header size, Unix time, names in extended headers).
#include <algorithm>
#include <string>
#include <vector>

#include "archive/archive_entry.h"
#include "archive/archive_input.h"
#include "archive/directory_list.h"
#include "archive/dos_time.h"
#include "util/little_endian.h"

namespace bramble {
namespace {

constexpr std::size_t fixed_size = 22;  // the fields every level shares, up to the level byte
constexpr unsigned char extended_name = 0x01;
constexpr unsigned char extended_directory = 0x02;
constexpr unsigned char directory_separator = 0xFF;

bool is_lh_method(const unsigned char* h) {
  return h[2] == '-' && h[3] == 'l' && h[4] == 'h' && h[6] == '-';
}

struct ExtendedNames {
  std::string name;
  std::string directory;
  bool has_name = false;
};

// Walks the extended headers from pos, the first of first_size bytes, none reaching beyond
// limit, taking the name and directory. Returns the bytes they occupy, or -1 when one does
// not fit.
std::int64_t read_extended_headers(ArchiveInput& input, std::uint64_t pos, std::size_t first_size,
                                   std::uint64_t limit, ExtendedNames& names) {
  const std::uint64_t start = pos;
  std::size_t size = first_size;
  std::vector<unsigned char> header;
  while (size != 0) {
    // A header holds its type byte and the size word of the next one.
    if (size < 3 || pos + size > limit) return -1;
    header.resize(size);
    if (!input.read_at(pos, header.data(), size)) return -1;
    const char* data = reinterpret_cast<const char*>(header.data() + 1);
    const std::size_t data_size = size - 3;
    if (header[0] == extended_name) {
      names.name.assign(data, data_size);
      names.has_name = true;
    } else if (header[0] == extended_directory) {
      names.directory.assign(data, data_size);
      for (char& c : names.directory)
        if (static_cast<unsigned char>(c) == directory_separator) c = '/';
      if (!names.directory.empty() && names.directory.back() != '/') names.directory += '/';
    }
    pos += size;
    size = get_le16(header.data() + size - 2);
  }
  return static_cast<std::int64_t>(pos - start);
}

}  // namespace

int walk_lha(ArchiveInput& input, const EntryFound& found, FREADPROGRESS progress) {
  std::uint64_t pos = 0;
  std::uint16_t listed = 0;
  for (;;) {
    if (progress) progress(static_cast<std::uint16_t>(listed + 1));
    unsigned char h[fixed_size + 4];
    if (!input.read_at(pos, h, 1)) return 11;  // ended without the closing 0 byte
    if (h[0] == 0) return 0;
    if (!input.read_at(pos, h, fixed_size) || !is_lh_method(h)) return 11;

    ArchiveEntry entry;
    std::uint64_t packed = get_le32(h + 7);
    entry.unpacked = get_le32(h + 11);
    const unsigned char level = h[20];
    ExtendedNames names;
    std::uint64_t next = 0;
    if (level == 0 || level == 1) {
      entry.dos_time = get_le16(h + 15);
      entry.dos_date = get_le16(h + 17);
      const std::size_t header_size = h[0];
      const std::size_t name_length = h[21];
      const std::uint64_t data_start = pos + header_size + 2;
      if (fixed_size + name_length > header_size + 2) return 11;
      entry.name.resize(name_length);
      if (!input.read_at(pos + fixed_size, entry.name.data(), name_length)) return 11;
      next = data_start + packed;
      if (level == 1) {
        // The packed size of level 1 counts the extended headers that precede the data.
        unsigned char size_word[2];
        if (fixed_size + name_length + 5 > header_size + 2 ||
            !input.read_at(data_start - 2, size_word, 2))
          return 11;
        std::int64_t extended = read_extended_headers(input, data_start, get_le16(size_word),
                                                      std::min(next, input.size()), names);
        if (extended < 0) return 11;
        packed -= static_cast<std::uint64_t>(extended);
      }
    } else if (level == 2) {
      if (!input.read_at(pos, h, fixed_size + 4)) return 11;
      const std::size_t header_size = get_le16(h);
      const DosDateTime stamp = dos_from_unix(get_le32(h + 15));
      entry.dos_time = stamp.time;
      entry.dos_date = stamp.date;
      if (header_size < fixed_size + 4) return 11;
      if (read_extended_headers(input, pos + fixed_size + 4, get_le16(h + fixed_size + 2),
                                pos + header_size, names) < 0)
        return 11;
      next = pos + header_size + packed;
    } else {
      return 11;
    }
    if (names.has_name) entry.name = names.name;
    entry.name.insert(0, names.directory);
    entry.packed = packed;
    if (next > input.size()) return 11;
    if (!found(entry)) return 8;
    ++listed;
    pos = next;
  }
}

}  // namespace bramble

int FREADLHA(ListNode** list, const char* path, const char* format, FREADPROGRESS progress) {
  return bramble::read_directory_list(list, path, format, progress, bramble::walk_lha);
}
