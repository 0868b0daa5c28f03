// The RAR directory reader (the block format behind the "Rar!" 1A 07 00 marker): a chain of
// blocks, each HEAD_SIZE bytes of header followed by its added data.
#include <cstring>
#include <vector>

#include "archive/archive_entry.h"
#include "archive/archive_input.h"
#include "archive/directory_list.h"
#include "archive/rar_names.h"
#include "util/little_endian.h"

namespace bramble {
namespace {

// Checks the marker, then steps from block to block by the sizes in each header, without reading
// the data behind the headers. A file block becomes an ArchiveEntry handed to the found callback,
// while directories and other block types are only stepped over. The walk ends with 0 at an end
// block or exactly at the end of the input, with 11 on a malformed block, and with 8 when the
// callback returns false.
constexpr std::size_t block_header_size = 7;
constexpr std::size_t file_header_size = 32;  // the fixed fields before the name
constexpr unsigned char type_first = 0x70;
constexpr unsigned char type_last = 0x80;
constexpr unsigned char type_file = 0x74;
constexpr unsigned char type_end = 0x7B;
constexpr std::uint16_t flag_large = 0x0100;  // 64-bit sizes follow the attributes
constexpr std::uint16_t flag_unicode = 0x0200;
constexpr std::uint16_t flag_directory = 0x00E0;   // all three dictionary bits
constexpr std::uint16_t flag_added_size = 0x8000;  // a 32-bit size of added data follows
constexpr std::uint32_t dos_directory = 0x10;
constexpr unsigned char host_msdos = 0;
constexpr unsigned char host_os2 = 1;
constexpr unsigned char host_windows = 2;

// The three flag bits are compared as a group, because some of them set alone do not mark a
// directory. The host check matters because a file mode can contain the same bit: 0664 is 0x1B4,
// and 0x1B4 & 0x10 is not 0.
bool is_directory(std::uint16_t flags, unsigned char host, std::uint32_t attributes) {
  if ((flags & flag_directory) == flag_directory) return true;
  // Only DOS-like hosts store DOS attributes; for the others the word is a file mode.
  const bool dos_attributes = host == host_msdos || host == host_os2 || host == host_windows;
  return dos_attributes && (attributes & dos_directory) != 0;
}

}  // namespace

int walk_rar(ArchiveInput& input, const EntryFound& found, FREADPROGRESS progress) {
  unsigned char marker[block_header_size];
  if (!input.read_at(0, marker, sizeof marker) ||
      std::memcmp(marker, "Rar!\x1a\x07\x00", block_header_size) != 0)
    return 11;
  // The marker is walked as the first block: its bytes read as type 0x72, flags 0x1A21 and size 7.
  // Bit 0x8000 is clear, so nothing is added and the next block starts at 7.
  std::uint64_t pos = 0;
  std::uint16_t listed = 0;
  std::vector<unsigned char> header;
  for (;;) {
    if (progress) progress(static_cast<std::uint16_t>(listed + 1));
    if (pos == input.size()) return 0;
    unsigned char b[block_header_size];
    if (!input.read_at(pos, b, block_header_size)) return 11;
    const unsigned char type = b[2];
    const std::uint16_t flags = get_le16(b + 3);
    const std::size_t head_size = get_le16(b + 5);
    // A size below 7 would not cover the fields just read, and a size of 0 without added data
    // would keep the loop on the same block.
    if (type < type_first || type > type_last || head_size < block_header_size) return 11;
    if (type == type_end) return 0;

    header.resize(head_size);
    if (!input.read_at(pos, header.data(), head_size)) return 11;
    const unsigned char* h = header.data();
    std::uint64_t added = 0;
    if (type == type_file) {
      if (head_size < file_header_size) return 11;
      std::uint64_t packed = get_le32(h + 7);
      std::uint64_t unpacked = get_le32(h + 11);
      std::size_t name_at = file_header_size;
      if (flags & flag_large) {
        if (head_size < file_header_size + 8) return 11;
        packed |= static_cast<std::uint64_t>(get_le32(h + 32)) << 32;
        unpacked |= static_cast<std::uint64_t>(get_le32(h + 36)) << 32;
        name_at += 8;
      }
      const std::size_t name_size = get_le16(h + 26);
      // The checks above make head_size at least name_at, so the subtraction cannot wrap. With a
      // header of 45 bytes and the name at 32, the longest name accepted is 13 bytes.
      if (name_size > head_size - name_at) return 11;
      added = packed;
      if (pos + head_size + added > input.size()) return 11;
      if (!is_directory(flags, h[15], get_le32(h + 28))) {
        ArchiveEntry entry;
        entry.packed = packed;
        entry.unpacked = unpacked;
        entry.dos_time = get_le16(h + 20);
        entry.dos_date = get_le16(h + 22);
        if (flags & flag_unicode) {
          entry.name = rar_unicode_name(h + name_at, name_size);
        } else {
          const char* name = reinterpret_cast<const char*>(h + name_at);
          entry.name.assign(name, strnlen(name, name_size));
        }
        if (!found(entry)) return 8;
        ++listed;
      }
    } else if (flags & flag_added_size) {
      // The added size fills bytes 7 to 10, so the header needs at least 11. File blocks do not
      // come here, as their packed size is already the added size.
      if (head_size < block_header_size + 4) return 11;
      added = get_le32(h + 7);
    }
    const std::uint64_t next = pos + head_size + added;
    if (next > input.size()) return 11;
    pos = next;
  }
}

}  // namespace bramble

int FREADRAR(ListNode** list, const char* path, const char* format, FREADPROGRESS progress) {
  return bramble::read_directory_list(list, path, format, progress, bramble::walk_rar);
}
