// Comparisons of archive entries: stored names, their extensions, the date and time and the
// unpacked size read back from the display lines.
#include "archives/archive_sort.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/config.h"

namespace satchel {

namespace {

const ListNode& node_of(const void* item) {
  return **static_cast<ListNode* const*>(item);
}
const char* line_of(const ListNode& node) {
  return node.data != nullptr ? static_cast<const char*>(node.data) : "";
}
const char* name_of(const ListNode& node) {
  return node.text != nullptr ? node.text : "";
}

int by_name(const void* a, const void* b) {
  return strcasecmp(name_of(node_of(a)), name_of(node_of(b)));
}

const char* extension_of(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strpbrk(name, "/\\");
  for (const char* p = slash; p != nullptr; p = std::strpbrk(p + 1, "/\\")) slash = p;
  return dot != nullptr && (slash == nullptr || dot > slash) ? dot : "";
}

int by_extension(const void* a, const void* b) {
  const int order =
      strcasecmp(extension_of(name_of(node_of(a))), extension_of(name_of(node_of(b))));
  return order != 0 ? order : by_name(a, b);
}

// The date and time shown from the line's 31st character, as a calendar time; a date the
// calendar cannot hold gives the smallest value.
long long time_of(const ListNode& node) {
  const char* line = line_of(node);
  if (std::strlen(line) < 30) return LLONG_MIN;
  short day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(line + 30, "%2hd-%2hd-%2hd  %2hd:%2hd:%2hd", &day, &month, &year, &hour, &minute,
                  &second) != 6)
    return LLONG_MIN;
  std::tm when{};
  when.tm_mday = day;
  when.tm_mon = month - 1;
  when.tm_year = year;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  return year < 70 || t == static_cast<std::time_t>(-1) ? LLONG_MIN : static_cast<long long>(t);
}

int by_time(const void* a, const void* b) {
  const long long ta = time_of(node_of(a));
  const long long tb = time_of(node_of(b));
  if (ta != tb) return ta < tb ? -1 : 1;
  return by_name(a, b);
}

int by_size(const void* a, const void* b) {
  const int order = strncasecmp(line_of(node_of(a)), line_of(node_of(b)), 11);
  return order != 0 ? order : by_name(a, b);
}

BrowserSortEntry table[kBrowserSortEntries] = {
    {0, "Name", by_name}, {0, "Extension", by_extension}, {0, "Time", by_time},
    {0, "Size", by_size}, {0, "Unsorted", nullptr},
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
