// Archive directories as lists: the display line of an entry and the list the readers build.
#pragma once

#include <vector>

#include "archive/archive_entry.h"

namespace bramble {

// The saving in percent: 100 - packed * 100 / unpacked when packing made the file smaller,
// else 0.
int saving_percent(std::uint64_t unpacked, std::uint64_t packed);

// format filled with the unpacked size (11 characters), packed size (10), saving, day,
// month, two-digit year, hour, minute, second and name; a malloc'd text, null when out of
// memory or the format is unusable.
char* display_line(const char* format, const ArchiveEntry& entry);

// Opens path (2 when it cannot be opened, the list left as it was), empties *list and
// appends one node per entry: the name as text, the display line as data when format is
// given. The walker's result otherwise.
int read_directory_list(ListNode** list, const char* path, const char* format,
                        FREADPROGRESS progress, ArchiveWalker walker);

// The same walk into a vector.
int read_directory(const char* path, ArchiveWalker walker, std::vector<ArchiveEntry>& entries);

}  // namespace bramble
