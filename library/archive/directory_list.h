// Archive directories as lists: the display line of an entry and the list the readers build.
#pragma once

#include <vector>

#include "archive/archive_entry.h"

namespace bramble {

// The saving in percent: 100 - packed * 100 / unpacked when packing made the file smaller,
// else 0.
int saving_percent(std::uint64_t unpacked, std::uint64_t packed);

// format filled with the unpacked size (11 characters), packed size (10) (either with a unit
// letter, K to E, when its digits do not fit), saving, day,
// month, two-digit year, hour, minute, second and name; a malloc'd text, null when out of
// memory or the format is unusable.
char* display_line(const char* format, const ArchiveEntry& entry);

// A stored name as a C text: each NUL byte becomes the pair 0xC0 0x80 (a NUL written long,
// which no valid UTF-8 text holds), so a name is never cut short and two names that differ
// after a NUL stay apart.
std::string listed_name(const std::string& stored);

// Node kinds FREADARCHIVE gives (bits; 0 for an ordinary entry).
constexpr std::int16_t entry_kind_continued = FENTRY_CONTINUED;
constexpr std::int16_t entry_kind_nul_in_name = FENTRY_NUL_IN_NAME;

// Opens path (2 when it cannot be opened, the list left as it was), empties *list and
// appends one node per entry: listed_name as text, the display line as data when format is
// given. The walker's result otherwise.
int read_directory_list(ListNode** list, const char* path, const char* format,
                        FREADPROGRESS progress, ArchiveWalker walker);

// The same with a progress that counts the entries listed (to 2^32 - 1) and stops the walk
// when it returns non-zero (result 1, the entries before kept), and the node kinds above.
int read_directory_list(ListNode** list, const char* path, const char* format,
                        FSCANPROGRESS progress, ArchiveWalker walker);

// The same walk into a vector.
int read_directory(const char* path, ArchiveWalker walker, std::vector<ArchiveEntry>& entries);

}  // namespace bramble
