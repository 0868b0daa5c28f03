// The table-driven sort of a browser listing.
#include "screen/browser_sort.h"

#include <algorithm>
#include <new>

namespace satchel {

namespace {

// About the key of a listing entry: a name or two and a number.
constexpr std::size_t kListingKeyBytes = 64;

}  // namespace

int browser_sort_entry_count(const BrowserSortEntry* table) {
  int n = 0;
  while (n < kBrowserSortEntries && table[n].name != nullptr) ++n;
  return n;
}

// Only the flag decides the choice, so if several were set the entry nearest the top of the table
// would win.
int browser_sort_chosen(const BrowserSortEntry* table) {
  const int n = browser_sort_entry_count(table);
  for (int i = 0; i < n; ++i) {
    if (table[i].flag != 0) return i;
  }
  return -1;
}

int sort_browser_listing(const BrowserListing& listing) {
  std::vector<ListNode*> order;
  try {
    // An index that is present but empty counts as no index, and the order is then taken by
    // walking the chain itself.
    if (listing.file_order != nullptr && !listing.file_order->empty()) {
      order = *listing.file_order;
    } else {
      for (ListNode* node = *listing.chain; node != nullptr; node = node->next)
        order.push_back(node);
    }
  } catch (const std::bad_alloc&) {
    return 8;
  }
  // An empty listing has no front element to become the new head below, and a single entry needs
  // no relinking.
  if (order.size() < 2) return 0;
  const int chosen = browser_sort_chosen(listing.table);
  const ListingKey key = chosen >= 0 ? listing.table[chosen].key : nullptr;
  const ListingCompare compare = chosen >= 0 ? listing.table[chosen].compare : nullptr;
  if (key != nullptr) {
    try {
      sort_by_keys(order, kListingKeyBytes,
                   [key](SortKeys& keys, const ListNode* node) { key(keys, *node); });
    } catch (const std::bad_alloc&) {
      return 8;
    }
  } else if (compare != nullptr) {
    // The comparison expects pointers to array elements, as qsort passes them, so it gets the
    // addresses of the two parameters rather than the nodes.
    std::stable_sort(order.begin(), order.end(),
                     [compare](ListNode* a, ListNode* b) { return compare(&a, &b) < 0; });
  }
  *listing.chain = order.front();
  // Each link is rewritten, the last one to null: an entry moved to the end would otherwise still
  // point at its old successor and could close the chain into a loop.
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i]->next = i + 1 < order.size() ? order[i + 1] : nullptr;
  return 0;
}

}  // namespace satchel
