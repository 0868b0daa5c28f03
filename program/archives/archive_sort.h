// The orders of the archive browser's list: one table for the run.
#pragma once
#include "screen/browser_sort.h"

namespace satchel {

// "Name", "Extension", "Time", "Size", "Unsorted"; the configuration's `archive_sort` is
// chosen the first time it is asked for.
BrowserSortEntry* archive_sort_table();

}  // namespace satchel
