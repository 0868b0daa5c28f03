// The central directory of a ZIP archive: the end record and the entries it points to.
#include "archive/zip_directory.h"

#include <algorithm>
#include <vector>

#include "util/little_endian.h"

namespace bramble {
namespace {

constexpr std::size_t end_record_size = 22;
constexpr std::size_t max_comment = 65535;
constexpr std::size_t locator_size = 20;
constexpr std::size_t zip64_end_record_size = 56;
constexpr std::size_t central_entry_size = 46;
constexpr std::uint32_t deferred32 = 0xFFFFFFFF;  // the value lives in a ZIP64 record
constexpr std::uint16_t zip64_extra_id = 0x0001;

bool has_signature(const unsigned char* p, unsigned char a, unsigned char b) {
  return p[0] == 'P' && p[1] == 'K' && p[2] == a && p[3] == b;
}

int read_failure(const ArchiveInput& input) {
  return input.read_failed() ? 30 : 11;
}

// Position of the end record: the last signature whose comment reaches exactly to the end of
// the file, else the last signature at all. False when there is none.
bool locate_end_record(ArchiveInput& input, std::uint64_t& found) {
  const std::uint64_t size = input.size();
  if (size < end_record_size) return false;
  const std::size_t tail =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, end_record_size + max_comment));
  std::vector<unsigned char> buffer(tail);
  const std::uint64_t start = size - tail;
  if (!input.read_at(start, buffer.data(), tail)) return false;
  bool any = false;
  for (std::size_t i = tail - end_record_size + 1; i-- > 0;) {
    const unsigned char* p = buffer.data() + i;
    if (!has_signature(p, 5, 6)) continue;
    if (!any) found = start + i;
    any = true;
    if (i + end_record_size + get_le16(p + 20) == tail) {
      found = start + i;
      return true;
    }
  }
  return any;
}

// Replaces the directory's count and offset with those of the ZIP64 end record the locator
// before the classic record points to. False when that is missing or damaged.
bool read_zip64_end(ArchiveInput& input, std::uint64_t end_pos, ZipDirectory& directory) {
  unsigned char locator[locator_size];
  if (end_pos < locator_size || !input.read_at(end_pos - locator_size, locator, locator_size) ||
      !has_signature(locator, 6, 7))
    return false;
  const std::uint64_t record_pos = get_le64(locator + 8);
  unsigned char record[zip64_end_record_size];
  if (record_pos >= end_pos - locator_size ||
      !input.read_at(record_pos, record, zip64_end_record_size) || !has_signature(record, 6, 6))
    return false;
  directory.entries = get_le64(record + 24);
  directory.offset = get_le64(record + 48);
  return true;
}

// Takes the 64-bit sizes and offset that the 32-bit fields deferred to the ZIP64 extra field.
void apply_zip64_extra(const unsigned char* extra, std::size_t length, ZipEntry& entry,
                       std::uint32_t unpacked32, std::uint32_t packed32, std::uint32_t offset32) {
  std::size_t at = 0;
  while (at + 4 <= length) {
    const std::uint16_t id = get_le16(extra + at);
    const std::size_t size = get_le16(extra + at + 2);
    at += 4;
    if (size > length - at) return;
    if (id == zip64_extra_id) {
      const unsigned char* field = extra + at;
      std::size_t left = size;
      auto take = [&](std::uint64_t& value) {
        if (left < 8) return;
        value = get_le64(field);
        field += 8;
        left -= 8;
      };
      if (unpacked32 == deferred32) take(entry.unpacked);
      if (packed32 == deferred32) take(entry.packed);
      if (offset32 == deferred32) take(entry.local_offset);
      return;
    }
    at += size;
  }
}

}  // namespace

int find_zip_directory(ArchiveInput& input, ZipDirectory& directory) {
  std::uint64_t end_pos = 0;
  if (!locate_end_record(input, end_pos)) return read_failure(input);
  unsigned char end[end_record_size];
  if (!input.read_at(end_pos, end, end_record_size)) return read_failure(input);
  directory.entries = get_le16(end + 8);
  directory.offset = get_le32(end + 16);
  if ((directory.entries == 0xFFFF || directory.offset == deferred32) &&
      !read_zip64_end(input, end_pos, directory))
    return read_failure(input);
  if (directory.offset > end_pos) return 11;
  return 0;
}

int read_zip_entry(ArchiveInput& input, std::uint64_t& pos, ZipEntry& entry) {
  unsigned char h[central_entry_size];
  if (!input.read_at(pos, h, central_entry_size)) return read_failure(input);
  if (!has_signature(h, 1, 2)) return 11;
  const std::size_t name_length = get_le16(h + 28);
  const std::size_t extra_length = get_le16(h + 30);
  const std::size_t comment_length = get_le16(h + 32);
  const std::uint64_t next = pos + central_entry_size + name_length + extra_length + comment_length;
  if (next > input.size()) return 11;

  entry = ZipEntry{};
  entry.flags = get_le16(h + 8);
  entry.method = get_le16(h + 10);
  entry.dos_time = get_le16(h + 12);
  entry.dos_date = get_le16(h + 14);
  entry.crc = get_le32(h + 16);
  const std::uint32_t packed32 = get_le32(h + 20);
  const std::uint32_t unpacked32 = get_le32(h + 24);
  entry.external_attributes = get_le32(h + 38);
  const std::uint32_t offset32 = get_le32(h + 42);
  entry.packed = packed32;
  entry.unpacked = unpacked32;
  entry.local_offset = offset32;

  // The rest of an over-long name is passed over.
  entry.name.resize(std::min(name_length, zip_name_limit));
  if (!input.read_at(pos + central_entry_size, entry.name.data(), entry.name.size()))
    return read_failure(input);

  if (packed32 == deferred32 || unpacked32 == deferred32 || offset32 == deferred32) {
    std::vector<unsigned char> extra(extra_length);
    if (!input.read_at(pos + central_entry_size + name_length, extra.data(), extra_length))
      return read_failure(input);
    apply_zip64_extra(extra.data(), extra_length, entry, unpacked32, packed32, offset32);
  }
  pos = next;
  return 0;
}

}  // namespace bramble
