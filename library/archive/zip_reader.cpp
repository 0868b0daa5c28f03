// The ZIP directory reader: the central directory, found through the end record.
#include "archive/archive_entry.h"
#include "archive/directory_list.h"
#include "archive/zip_directory.h"

namespace bramble {

// Lists the entries of a ZIP archive by following its central directory rather than scanning the
// members themselves. FREADZIP hands walk_zip to read_directory_list as the walker; walk_zip
// locates the directory, then turns one record per turn into an ArchiveEntry for found. Each
// successful read_zip_entry call moves pos to the next record.
int walk_zip(ArchiveInput& input, const EntryFound& found, FREADPROGRESS progress) {
  std::uint16_t visited = 0;
  if (progress) progress(++visited);
  ZipDirectory directory;
  if (find_zip_directory(input, directory) != 0) return 11;
  std::uint64_t pos = directory.offset;
  for (std::uint64_t i = 0; i < directory.entries; ++i) {
    if (progress) progress(++visited);
    ZipEntry zip;
    if (read_zip_entry(input, pos, zip) != 0) return 11;
    ArchiveEntry entry;
    entry.name = std::move(zip.name);
    entry.unpacked = zip.unpacked;
    entry.packed = zip.packed;
    entry.dos_time = zip.dos_time;
    entry.dos_date = zip.dos_date;
    // A false return from found ends the walk at once with 8.
    if (!found(entry)) return 8;
  }
  return 0;
}

}  // namespace bramble

int FREADZIP(ListNode** list, const char* path, const char* format, FREADPROGRESS progress) {
  return bramble::read_directory_list(list, path, format, progress, bramble::walk_zip);
}
