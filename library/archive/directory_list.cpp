// Archive directories as lists: the display line of an entry and the list the readers build.
#include "archive/directory_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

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

// A size in a column of `digits` digits: the number when it fits, else in the largest unit
// that lets it fit one digit less, the unit's letter last (K, M, G, T, P, E: powers of 1024).
void size_text(std::uint64_t value, int digits, char* buffer) {
  std::uint64_t limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  if (value < limit) {
    format_number(value, digits, buffer);
    return;
  }
  static const char kUnits[] = "KMGTPE";
  std::uint64_t scaled = value;
  int unit = -1;
  do {
    scaled = scaled / 1024 + (scaled % 1024 != 0);  // rounded up: never shown smaller
    ++unit;
  } while (scaled >= limit / 10 && kUnits[unit + 1] != '\0');
  format_number(scaled, digits - 1, buffer);
  const std::size_t end = std::strlen(buffer);
  buffer[end] = kUnits[unit];
  buffer[end + 1] = '\0';
}

char* display_line(const char* format, const ArchiveEntry& e) {
  char unpacked[16];
  char packed[16];
  size_text(e.unpacked, 9, unpacked);
  size_text(e.packed, 8, packed);
  const int percent = saving_percent(e.unpacked, e.packed);
  const int day = e.dos_date & 31;
  const int month = (e.dos_date >> 5) & 15;
  const int year = ((e.dos_date >> 9) + 80) % 100;
  const int hour = e.dos_time >> 11;
  const int minute = (e.dos_time >> 5) & 63;
  const int second = (e.dos_time & 31) * 2;
  const std::string listed = listed_name(e.name);
  const char* name = listed.c_str();
  int length = std::snprintf(nullptr, 0, format, unpacked, packed, percent, day, month, year, hour,
                             minute, second, name);
  if (length < 0) return nullptr;
  char* line = static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1));
  if (!line) return nullptr;
  std::snprintf(line, static_cast<std::size_t>(length) + 1, format, unpacked, packed, percent, day,
                month, year, hour, minute, second, name);
  return line;
}

std::string listed_name(const std::string& stored) {
  std::string listed;
  listed.reserve(stored.size());
  for (char c : stored) {
    if (c == '\0')
      listed += "\xC0\x80";
    else
      listed += c;
  }
  return listed;
}

namespace {

// Appends the entries' nodes; the end of the chain is kept, so each append costs the same
// however long the list already is. `stopped` (may be null) is asked before each entry.
int append_entries(ListNode** list, const char* path, const char* format, bool with_kinds,
                   const std::function<bool(std::uint32_t)>& stopped, FREADPROGRESS progress,
                   ArchiveWalker walker, bool& stopped_walk) {
  ArchiveInput input;
  if (!list || !path || !input.open(path)) return 2;
  list_free(list);
  ListNode** end = list;
  std::uint32_t listed = 0;
  return walker(
      input,
      [&](const ArchiveEntry& entry) {
        if (stopped && stopped(listed)) {
          stopped_walk = true;
          return false;
        }
        char* line = format ? display_line(format, entry) : nullptr;
        if (format && !line) return false;
        std::int16_t kind = 0;
        if (with_kinds) {
          if (entry.continued) kind |= entry_kind_continued;
          if (entry.name.find('\0') != std::string::npos) kind |= entry_kind_nul_in_name;
        }
        ListNode* node = list_add(end, kind, listed_name(entry.name).c_str(), line);
        if (!node) {
          std::free(line);
          return false;
        }
        end = &node->next;
        if (listed < UINT32_MAX) ++listed;
        return true;
      },
      progress);
}

}  // namespace

int read_directory_list(ListNode** list, const char* path, const char* format,
                        FREADPROGRESS progress, ArchiveWalker walker) {
  bool stopped = false;
  return append_entries(list, path, format, false, nullptr, progress, walker, stopped);
}

int read_directory_list(ListNode** list, const char* path, const char* format,
                        FSCANPROGRESS progress, ArchiveWalker walker) {
  bool stopped = false;
  std::function<bool(std::uint32_t)> ask;
  if (progress) ask = [progress](std::uint32_t listed) { return progress(listed + 1) != 0; };
  const int result = append_entries(list, path, format, true, ask, nullptr, walker, stopped);
  return stopped ? 1 : result;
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
