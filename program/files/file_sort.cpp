// The orders of the file browser's listing.
#include "files/file_sort.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "base/config.h"

namespace satchel {
namespace {

// The text after the last dot, "" for a name without one or with its only dot in front.
const char* extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  return name.c_str() + dot + 1;
}

// Names ignoring case; names that differ only in case by their bytes, so the order is total.
int compare_names(const FileEntry& a, const FileEntry& b) {
  const int folded = strcasecmp(a.name.c_str(), b.name.c_str());
  return folded != 0 ? folded : std::strcmp(a.name.c_str(), b.name.c_str());
}

template <typename T>
int three_way(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

int compare_entries(const FileEntry& a, const FileEntry& b, FileSortChoice choice) {
  if (a.directory != b.directory) return a.directory ? -1 : 1;
  const bool a_parent = a.name == "..";
  const bool b_parent = b.name == "..";
  if (a_parent != b_parent) return a_parent ? -1 : 1;
  int order = 0;
  switch (choice) {
    case FileSortChoice::kExtension:
      order = strcasecmp(extension(a.name), extension(b.name));
      break;
    case FileSortChoice::kTime:
      order = three_way(a.modified, b.modified);
      if (order == 0) order = three_way(a.modified_ns, b.modified_ns);
      break;
    case FileSortChoice::kSize:
      // Directories show no size: they go by name.
      if (!a.directory) order = three_way(a.size, b.size);
      break;
    case FileSortChoice::kName:
    case FileSortChoice::kUnsorted:
      break;
  }
  return order != 0 ? order : compare_names(a, b);
}

const FileEntry& entry_of(const void* item) {
  return *static_cast<const FileEntry*>((*static_cast<ListNode* const*>(item))->data);
}

template <FileSortChoice choice>
int compare_nodes(const void* a, const void* b) {
  return compare_entries(entry_of(a), entry_of(b), choice);
}

// The entries follow FileSortChoice.
BrowserSortEntry table[kBrowserSortEntries] = {
    {0, "Name", compare_nodes<FileSortChoice::kName>},
    {0, "Extension", compare_nodes<FileSortChoice::kExtension>},
    {0, "Time", compare_nodes<FileSortChoice::kTime>},
    {0, "Size", compare_nodes<FileSortChoice::kSize>},
    {0, "Unsorted", nullptr},
};

}  // namespace

BrowserSortEntry* file_sort_table() {
  for (BrowserSortEntry& entry : table) entry.flag = 0;
  table[static_cast<int>(current_file_sort())].flag = 1;
  return table;
}

FileSortChoice file_sort_chosen_in_table() {
  const int chosen = browser_sort_chosen(table);
  return chosen < 0 ? FileSortChoice::kName : static_cast<FileSortChoice>(chosen);
}

FileSortChoice& current_file_sort() {
  static FileSortChoice choice = FileSortChoice::kName;
  return choice;
}

FileSortChoice file_sort_from_config(std::uint16_t file_sort) {
  return static_cast<FileSortChoice>(file_sort_word(file_sort));
}

void sort_file_entries(std::vector<const FileEntry*>& order, FileSortChoice choice) {
  if (choice == FileSortChoice::kUnsorted) return;
  std::sort(order.begin(), order.end(), [choice](const FileEntry* a, const FileEntry* b) {
    return compare_entries(*a, *b, choice) < 0;
  });
}

}  // namespace satchel
