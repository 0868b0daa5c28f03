// Archive directories as lists: the display line of an entry and the list the readers build.
#include "archive/directory_list.h"

#include <cstdio>
#include <cstdlib>

#include "archive/archive_input.h"
#include "util/list.h"
#include "util/number_text.h"

namespace bramble {

int saving_percent(std::uint64_t unpacked, std::uint64_t packed) {
  // Covers the division by zero and files that packing did not shrink. Otherwise the quotient
  // rounds down, so the saving rounds up: 333 of 1000 bytes gives 100 - 33 = 67, and 1 of 1000
  // gives 100.
  if (unpacked == 0 || packed >= unpacked) return 0;
  // In 128 bits: packed * 100 does not fit 64 bits for the largest sizes.
  return 100 - static_cast<int>(static_cast<unsigned __int128>(packed) * 100 / unpacked);
}

char* display_line(const char* format, const ArchiveEntry& e) {
  char unpacked[16];
  char packed[16];
  format_number(e.unpacked, 9, unpacked);
  format_number(e.packed, 8, packed);
  const int percent = saving_percent(e.unpacked, e.packed);
  const int day = e.dos_date & 31;
  const int month = (e.dos_date >> 5) & 15;
  // The top seven bits count from 1980. A date of 23073 holds 45, and (45 + 80) % 100 shows 25 for
  // 2025.
  const int year = ((e.dos_date >> 9) + 80) % 100;
  const int hour = e.dos_time >> 11;
  const int minute = (e.dos_time >> 5) & 63;
  const int second = (e.dos_time & 31) * 2;
  const char* name = e.name.c_str();
  // The first pass only measures, the second writes. Both must get the same arguments, or the
  // buffer size no longer fits the text.
  int length = std::snprintf(nullptr, 0, format, unpacked, packed, percent, day, month, year, hour,
                             minute, second, name);
  if (length < 0) return nullptr;
  char* line = static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1));
  if (!line) return nullptr;
  std::snprintf(line, static_cast<std::size_t>(length) + 1, format, unpacked, packed, percent, day,
                month, year, hour, minute, second, name);
  return line;
}

int read_directory_list(ListNode** list, const char* path, const char* format,
                        FREADPROGRESS progress, ArchiveWalker walker) {
  ArchiveInput input;
  if (!list || !path || !input.open(path)) return 2;
  // Emptied only once the archive is open. If the walk fails later, the entries added so far stay
  // in the list.
  list_free(list);
  return walker(
      input,
      [&](const ArchiveEntry& entry) {
        char* line = format ? display_line(format, entry) : nullptr;
        if (format && !line) return false;
        // A line belongs to the list only when list_add succeeds; otherwise it is freed here, and
        // free accepts the null of a missing format. Returning false makes the walker stop with 8.
        if (list_add(list, 0, entry.name.c_str(), line)) return true;
        std::free(line);
        return false;
      },
      progress);
}

int read_directory(const char* path, ArchiveWalker walker, std::vector<ArchiveEntry>& entries) {
  ArchiveInput input;
  if (!input.open(path)) return 2;
  // As with the list, a failed open leaves the old entries alone, while a damaged archive leaves
  // those read before the damage.
  entries.clear();
  return walker(
      input,
      [&](const ArchiveEntry& entry) {
        entries.push_back(entry);
        return true;
      },
      nullptr);
}

}  // namespace bramble
