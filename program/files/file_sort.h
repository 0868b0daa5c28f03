// The orders of the file browser's listing.
#pragma once
#include <cstdint>
#include <vector>

#include "files/file_entry.h"
#include "screen/browser_sort.h"

namespace satchel {

// In the order of the file sort table of the configuration ("Name", "Extension", ...).
enum class FileSortChoice { kName = 0, kExtension, kTime, kSize, kUnsorted };

// The choice in force for the run (the sort dialog changes it).
FileSortChoice& current_file_sort();
// The choice for the configuration's `file_sort` word; an unknown value gives Unsorted.
FileSortChoice file_sort_from_config(std::uint16_t file_sort);

// The file browser's table for the browser sort dialog ("Name", "Extension", "Time", "Size",
// "Unsorted"), the flag of the run's choice set. Its comparisons take listing nodes whose
// data points to their FileEntry.
BrowserSortEntry* file_sort_table();
// The choice the table's set flag names (after the dialog), Name when none is set.
FileSortChoice file_sort_chosen_in_table();

// Puts `order` in the order `choice` gives: directories first, ".." first of them, then by
// name, extension, time or size with the name after; Unsorted leaves the order as it is, and so
// does a lack of memory for the sort.
void sort_file_entries(std::vector<const FileEntry*>& order, FileSortChoice choice);

}  // namespace satchel
