// The orders of the file browser's listing.
#include "files/file_sort.h"

#include <new>

#include "base/config.h"

namespace satchel {
namespace {

// The text after the last dot, "" for a name without one or with its only dot in front.
const char* extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  return name.c_str() + dot + 1;
}

// About the key of an entry: its name twice and two numbers.
constexpr std::size_t kFileKeyBytes = 64;

// Directories first and ".." first of them; then the choice's order (extensions ignoring
// case, the time of the last change, or a file's size); then the names ignoring case, and
// names that differ only in case by their bytes, so that the order is total.
void add_file_key(SortKeys& keys, const FileEntry& entry, FileSortChoice choice) {
  keys.add_byte(entry.directory ? 0 : 1);
  keys.add_byte(entry.name == ".." ? 0 : 1);
  switch (choice) {
    case FileSortChoice::kExtension:
      keys.add_folded_text(extension(entry.name));
      break;
    case FileSortChoice::kTime:
      keys.add_number(entry.modified);
      keys.add_number(entry.modified_ns);
      break;
    case FileSortChoice::kSize:
      // Directories show no size: they go by name.
      if (!entry.directory) keys.add_number(static_cast<std::int64_t>(entry.size));
      break;
    case FileSortChoice::kName:
    case FileSortChoice::kUnsorted:
      break;
  }
  keys.add_folded_text(entry.name);
  keys.add_text(entry.name);
}

template <FileSortChoice choice>
void key_of_node(SortKeys& keys, const ListNode& node) {
  add_file_key(keys, *static_cast<const FileEntry*>(node.data), choice);
}

// The entries follow FileSortChoice.
BrowserSortEntry table[kBrowserSortEntries] = {
    {0, "Name", nullptr, key_of_node<FileSortChoice::kName>},
    {0, "Extension", nullptr, key_of_node<FileSortChoice::kExtension>},
    {0, "Time", nullptr, key_of_node<FileSortChoice::kTime>},
    {0, "Size", nullptr, key_of_node<FileSortChoice::kSize>},
    {0, "Unsorted", nullptr, nullptr},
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
  try {
    sort_by_keys(order, kFileKeyBytes, [choice](SortKeys& keys, const FileEntry* entry) {
      add_file_key(keys, *entry, choice);
    });
  } catch (const std::bad_alloc&) {
    // Without memory for the keys the listing keeps the order it was read in.
  }
}

}  // namespace satchel
