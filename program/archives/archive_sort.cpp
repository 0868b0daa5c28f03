// The orders of archive entries, as sort keys: stored names, their extensions, the date and
// time and the unpacked size read back from the display lines.
#include "archives/archive_sort.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "base/config.h"

namespace satchel {

namespace {

const char* line_of(const ListNode& node) {
  return node.data != nullptr ? static_cast<const char*>(node.data) : "";
}
const char* name_of(const ListNode& node) {
  return node.text != nullptr ? node.text : "";
}

const char* extension_of(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strpbrk(name, "/\\");
  for (const char* p = slash; p != nullptr; p = std::strpbrk(p + 1, "/\\")) slash = p;
  return dot != nullptr && (slash == nullptr || dot > slash) ? dot : "";
}

// The date and time shown from the line's 31st character as one number that orders as the
// times do. The stored dates are DOS dates (1980 to 2107) shown with two digits: 80 to 99 are
// 1980 to 1999, the rest the years from 2000. A line without a date gives the smallest value.
long long time_of(const ListNode& node) {
  const char* line = line_of(node);
  if (std::strlen(line) < 30) return LLONG_MIN;
  short day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(line + 30, "%2hd-%2hd-%2hd  %2hd:%2hd:%2hd", &day, &month, &year, &hour, &minute,
                  &second) != 6)
    return LLONG_MIN;
  const long long full_year = year >= 80 ? 1900 + year : 2000 + year;
  long long when = full_year;
  for (const short part : {month, day, hour, minute, second}) when = when * 100 + part;
  return when;
}

// Each order ends with the stored names ignoring case.
void by_name(SortKeys& keys, const ListNode& node) {
  keys.add_folded_text(name_of(node));
}

void by_extension(SortKeys& keys, const ListNode& node) {
  keys.add_folded_text(extension_of(name_of(node)));
  by_name(keys, node);
}

void by_time(SortKeys& keys, const ListNode& node) {
  keys.add_number(time_of(node));
  by_name(keys, node);
}

// The unpacked size shown in the first 11 characters of the line: digits with '.' between
// groups, and a unit letter (K to E, powers of 1024) after a size too long for its column.
long long size_of(const ListNode& node) {
  const char* line = line_of(node);
  unsigned long long size = 0;
  for (int i = 0; i < 11 && line[i] != '\0'; ++i) {
    const char c = line[i];
    if (c >= '0' && c <= '9') {
      size = size * 10 + static_cast<unsigned>(c - '0');
    } else if (const char* unit = std::strchr("KMGTPE", c); unit != nullptr && c != '\0') {
      for (const char* u = "KMGTPE"; u <= unit; ++u)
        size = size > (ULLONG_MAX >> 10) ? ULLONG_MAX : size << 10;
    }
  }
  return size > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX
                                                           : static_cast<long long>(size);
}

void by_size(SortKeys& keys, const ListNode& node) {
  keys.add_number(size_of(node));
  by_name(keys, node);
}

BrowserSortEntry table[kBrowserSortEntries] = {
    {0, "Name", nullptr, by_name}, {0, "Extension", nullptr, by_extension},
    {0, "Time", nullptr, by_time},  {0, "Size", nullptr, by_size},
    {0, "Unsorted", nullptr, nullptr},
};

}  // namespace

BrowserSortEntry* archive_sort_table() {
  static bool chosen = false;
  if (!chosen) {
    table[file_sort_word(live_config().archive_sort)].flag = 1;
    chosen = true;
  }
  return table;
}

}  // namespace satchel
