// The central directory of a ZIP archive: the end record and the entries it points to.
#pragma once

#include <cstdint>
#include <string>

#include "archive/archive_input.h"

namespace bramble {

struct ZipDirectory {
  std::uint64_t entries = 0;  // entries on this disk
  std::uint64_t offset = 0;   // of the first central directory entry
};

struct ZipEntry {
  std::string name;  // as stored (NUL bytes too), cut to zip_name_limit bytes
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dos_time = 0;
  std::uint16_t dos_date = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed = 0;
  std::uint64_t unpacked = 0;
  std::uint32_t external_attributes = 0;
  std::uint64_t local_offset = 0;
};

constexpr std::size_t zip_name_limit = 259;
constexpr std::uint16_t zip_flag_encrypted = 0x0001;

// Finds the end record by looking back from the end of the file (a comment of up to 65535
// bytes may follow it), and its ZIP64 form when the classic record defers to it. 0, 11 when
// there is none or it points outside the file, 30 when reading failed.
int find_zip_directory(ArchiveInput& input, ZipDirectory& directory);

// Reads the central directory entry at pos (sizes and offset from the ZIP64 extra field when
// the 32-bit fields hold 0xFFFFFFFF) and moves pos past it. 0, 11 for a wrong signature or an
// entry reaching past the end of the file, 30 when reading failed.
int read_zip_entry(ArchiveInput& input, std::uint64_t& pos, ZipEntry& entry);

}  // namespace bramble
