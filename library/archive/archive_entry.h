// One stored file as the archive directory readers report it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bramble.h"

namespace bramble {

class ArchiveInput;

struct ArchiveEntry {
  std::string name;  // as stored, directories included (NUL bytes too)
  std::uint64_t unpacked = 0;
  std::uint64_t packed = 0;
  std::uint16_t dos_time = 0;  // hour * 2048 + minute * 32 + second / 2
  std::uint16_t dos_date = 0;  // (year - 1980) * 512 + month * 32 + day
  bool continued = false;      // part of a file split across the volumes of a set
};

// Receives each entry in archive order; false stops the walk (out of memory).
using EntryFound = std::function<bool(const ArchiveEntry&)>;

// A reader: walks the headers of an open archive, calling progress (may be null) as it goes.
// 0 when the directory was read to its end, 8 when found refused an entry, 11 when a header
// is damaged or points backwards or outside the file (the entries before it were reported).
using ArchiveWalker = int (*)(ArchiveInput& input, const EntryFound& found, FREADPROGRESS progress);

int walk_zip(ArchiveInput& input, const EntryFound& found, FREADPROGRESS progress);
int walk_arj(ArchiveInput& input, const EntryFound& found, FREADPROGRESS progress);
int walk_lha(ArchiveInput& input, const EntryFound& found, FREADPROGRESS progress);
int walk_rar(ArchiveInput& input, const EntryFound& found, FREADPROGRESS progress);

}  // namespace bramble
