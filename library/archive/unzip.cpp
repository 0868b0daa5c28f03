// Extracting one stored or deflated member of a ZIP archive, checked by size and CRC-32.
#include <strings.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "archive/archive_input.h"
#include "archive/directory_list.h"
#include "archive/unzip.h"
#include "archive/unzip_output.h"
#include "archive/zip_directory.h"
#include "bramble.h"
#include "util/little_endian.h"

namespace bramble {
namespace {

// Finds a member through the ZIP directory, refuses the kinds it cannot unpack, and passes the
// data through 64 KiB buffers into an UnzipOutput. unzip_member picks the entry and the target
// path, extract locates the data behind the local header, and MemberCopy writes it while keeping a
// running size and CRC-32. Only a copy that matches both recorded values reaches commit; if the
// copy fails, the UnzipOutput destructor removes the work file.
constexpr std::size_t buffer_size = 65536;
constexpr std::size_t local_header_size = 30;
constexpr std::uint16_t method_stored = 0;
constexpr std::uint16_t method_deflated = 8;
constexpr std::uint32_t attribute_volume = 0x08;
constexpr std::uint32_t attribute_directory = 0x10;

// Streams the member's data from pos into output, counting its size and CRC-32; never more
// than the recorded size is written. 0, 11, 29 or 30 (or 1 when inflate cannot start).
class MemberCopy {
 public:
  MemberCopy(ArchiveInput& input, UnzipOutput& output, const ZipEntry& entry)
      : input_(input), output_(output), entry_(entry), in_(buffer_size), out_(buffer_size) {}

  // The unpacked size sets the length, so a member of 70000 bytes goes in pieces of 65536 and
  // 4464. An empty member skips the loop and passes only when its recorded CRC-32 is 0, the start
  // value.
  int stored(std::uint64_t pos) {
    std::uint64_t left = entry_.unpacked;
    while (left > 0) {
      const std::size_t piece =
          static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer_size));
      if (!input_.read_at(pos, in_.data(), piece)) return input_.read_failed() ? 30 : 11;
      if (int rc = emit(in_.data(), piece)) return rc;
      pos += piece;
      left -= piece;
    }
    return check();
  }

  int deflated(std::uint64_t pos) {
    z_stream z{};
    // Negative window bits select raw deflate, since ZIP members carry no zlib header or trailer;
    // with the positive value inflate would expect that header.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return 1;
    int rc = inflate_all(z, pos);
    inflateEnd(&z);
    return rc != 0 ? rc : check();
  }

 private:
  int inflate_all(z_stream& z, std::uint64_t pos) {
    for (;;) {
      if (z.avail_in == 0) {
        // The read may run past the member's data, because the end mark inside the stream is what
        // finishes the loop; inflate leaves the bytes after it unused.
        const std::size_t got = input_.read_some(pos, in_.data(), buffer_size);
        if (got == 0) return input_.read_failed() ? 30 : 11;  // data ends inside the stream
        pos += got;
        z.next_in = in_.data();
        z.avail_in = static_cast<uInt>(got);
      }
      z.next_out = out_.data();
      z.avail_out = static_cast<uInt>(buffer_size);
      const int status = inflate(&z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END) return 11;
      if (int rc = emit(out_.data(), buffer_size - z.avail_out)) return rc;
      if (status == Z_STREAM_END) return 0;
    }
  }

  int emit(const unsigned char* data, std::size_t n) {
    // size_ never exceeds the recorded size, so the subtraction cannot wrap. With 100 bytes
    // recorded and 90 written, a piece of 20 is refused before any of it is written.
    if (n > entry_.unpacked - size_) return 11;  // more data than recorded
    if (!output_.write(data, n)) return 29;
    crc_ = crc32_z(crc_, data, n);
    size_ += n;
    return 0;
  }

  int check() const { return crc_ == entry_.crc && size_ == entry_.unpacked ? 0 : 11; }

  // These are references, so the input, output and entry must outlive the copy.
  ArchiveInput& input_;
  UnzipOutput& output_;
  const ZipEntry& entry_;
  std::vector<unsigned char> in_;
  std::vector<unsigned char> out_;
  std::uint64_t size_ = 0;
  uLong crc_ = crc32(0L, Z_NULL, 0);
};

bool is_directory_entry(const ZipEntry& entry) {
  return (entry.external_attributes & (attribute_volume | attribute_directory)) != 0 ||
         (!entry.name.empty() && entry.name.back() == '/');
}

// Writes the member to its target once its local header has been checked.
int extract(ArchiveInput& input, const ZipEntry& entry, const std::string& target) {
  unsigned char local[local_header_size];
  if (!input.read_at(entry.local_offset, local, local_header_size))
    return input.read_failed() ? 30 : 11;
  if (get_le32(local) != 0x04034B50) return 11;
  // Both lengths come from the local header, whose extra field may differ in length from the one
  // in the directory. An offset of 1000, a 9-byte name and 28 extra bytes put the data at 1067.
  const std::uint64_t data_pos =
      entry.local_offset + local_header_size + get_le16(local + 26) + get_le16(local + 28);

  UnzipOutput output;
  if (!output.create(target)) return 110;
  MemberCopy copy(input, output, entry);
  const int rc = entry.method == method_stored ? copy.stored(data_pos) : copy.deflated(data_pos);
  return rc != 0 ? rc : output.commit(entry.dos_date, entry.dos_time);
}

}  // namespace

int unzip_member(const char* archive, const char* member, const char* directory) {
  ArchiveInput input;
  if (!input.open(archive)) return 110;
  ZipDirectory zip;
  if (int rc = find_zip_directory(input, zip)) return rc;
  // The name as given wins; a name that differs only in case is taken when there is none.
  // Names compare as the readers list them, so a NUL inside a name is matched exactly too.
  std::optional<ZipEntry> found;
  bool exact = false;
  std::uint64_t pos = zip.offset;
  for (std::uint64_t i = 0; i < zip.entries && !exact; ++i) {
    ZipEntry entry;
    if (int rc = read_zip_entry(input, pos, entry)) return rc;
    entry.name = listed_name(entry.name);
    exact = entry.name == member;
    if (exact || (!found && strcasecmp(entry.name.c_str(), member) == 0)) found = entry;
  }
  if (!found) return 2;
  const ZipEntry& entry = *found;
  if (is_directory_entry(entry)) return 2;
  if (entry.method != method_stored && entry.method != method_deflated) return 1;
  if (entry.flags & zip_flag_encrypted) return 1;
  std::string target;
  if (!unzip_target_path(directory, entry.name.c_str(), target)) return 110;
  return extract(input, entry, target);
}

}  // namespace bramble

int FUNZIP(const char* archive, const char* member, const char* directory) {
  if (!archive || !member || !directory) return 110;
  return bramble::unzip_member(archive, member, directory);
}
