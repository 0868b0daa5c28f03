// One entry of a directory listing and its display line.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace satchel {

struct FileEntry {
  std::string name;        // the name's bytes as the directory holds them
  bool directory = false;  // a directory, or a symbolic link to one
  std::uint64_t size = 0;
  // The time of the last change, seconds since 1970 and nanoseconds (the Time sort's order;
  // the row shows only a two-digit year).
  std::int64_t modified = 0;
  long modified_ns = 0;
  bool read_only = false;  // the owner, or the user, may not write it
  bool system = false;     // neither a regular file nor a directory (device, FIFO, socket)
  bool hidden = false;     // the name starts with '.'
  std::string line;        // the row of the listing, UTF-8 (the name as shown_name gives it)
};

// The entry for `name` from its status (symbolic links followed where they lead somewhere);
// read-only when the owner's write permission is missing or the user may not write it.
FileEntry make_file_entry(const std::string& name, const struct stat& info,
                          bool user_may_write = true);

// The 12-character size column: "   <SUB-DIR>" for a directory, else the size with dots
// between thousands and one blank after it, in K, M or G when the bytes do not fit.
std::string size_column(bool directory, std::uint64_t size);

// The row of the listing, in UTF-8: name (32 characters), size, date, time and
// "R/O Sys Hid".
std::string display_line(const FileEntry& entry, const struct tm& modified);

// The row of a listing `width` columns wide: below 80 the name column gives way (down to 24
// characters), so the size, date, time and attributes still show whole.
std::string fitted_line(const FileEntry& entry, int width);
// The listing's column heading for the same width.
std::string fitted_heading(int width);

}  // namespace satchel
