// The table-driven sort of a browser listing (file and archive browsers) and its dialog.
#pragma once
#include <bramble.h>

#include <cstdint>
#include <vector>

#include "model/sort_keys.h"

namespace satchel {

constexpr int kBrowserSortEntries = 10;

// Compares two entries of a listing as qsort passes them: each argument points to a
// ListNode* of the array being sorted.
using ListingCompare = int (*)(const void* a, const void* b);

// Adds the key an entry of a listing is sorted by (see SortKeys), worked out once per entry.
using ListingKey = void (*)(SortKeys& keys, const ListNode& node);

// One order a browser offers: its flag (exactly one entry of a table is set), its name in the
// dialog, and its order: a key, or else a comparison (neither: the order of the file-order
// index, e.g. "Unsorted"). A table ends at its tenth entry or at the first entry without a
// name.
struct BrowserSortEntry {
  std::uint16_t flag = 0;
  const char* name = nullptr;
  ListingCompare compare = nullptr;
  ListingKey key = nullptr;
};

// What the dialog works on: the browser's sort table, its entry chain, the entries in the
// order they were read (empty when there is no such index), and its pick list.
struct BrowserListing {
  BrowserSortEntry* table = nullptr;
  ListNode** chain = nullptr;
  const std::vector<ListNode*>* file_order = nullptr;
  int list_id = 0;
};

// Entries of the table: up to the first without a name, at most ten.
int browser_sort_entry_count(const BrowserSortEntry* table);
// The first entry whose flag is set, or -1.
int browser_sort_chosen(const BrowserSortEntry* table);

// Sorts the chain stably by the chosen entry's order (entries that compare equal keep the
// order they had in the file-order index), starting from the file-order index when there is
// one (so an entry without an order brings the read order back), and relinks it. 0, or 8 when
// memory ran out (the chain is then unchanged).
int sort_browser_listing(const BrowserListing& listing);

// The sort dialog over the listing: one radio button per entry. Accepted: the listing is
// sorted under the wait window, the pick list gets the relinked chain and is shown again; 0.
// Cancelled: the form's code with the flags as they were. 8 when memory ran out.
int run_browser_sort_dialog(BrowserListing& listing);

}  // namespace satchel
