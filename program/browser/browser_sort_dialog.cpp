// The sort dialog of the file and archive browsers, driven by the browser's sort table.
#include <algorithm>
#include <cstring>

#include "browser/sort_dialog_window.h"
#include "screen/browser_sort.h"
#include "screen/main_screen.h"
#include "screen/wait_window.h"

namespace satchel {

// The dialog gets pointers to the flags inside the listing's own table, so the table must stay in
// place while it runs. A result other than 0 from the dialog or the sort returns before the list
// window is refreshed.
int run_browser_sort_dialog(BrowserListing& listing) {
  BrowserSortEntry* table = listing.table;
  const int n = browser_sort_entry_count(table);
  std::size_t longest = 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, std::strlen(table[i].name));
  // Half the window width: a longest name of 9 gives 8, so columns w - 8 to w + 9.
  const int c = (static_cast<int>(longest) + 1) / 2 + 3;
  const MainScreen& screen = main_screen();
  const int w = screen.cols / 2;
  const int h = screen.rows / 2;

  std::vector<const char*> names;
  std::vector<std::uint16_t*> flags;
  for (int i = 0; i < n; ++i) {
    names.push_back(table[i].name);
    flags.push_back(&table[i].flag);
  }
  const int result =
      run_sort_radio_dialog(w - c, h - (n + 1) / 2 - 1, w + c + 1, h + n / 2 + 2, names, flags);
  if (result != 0) return result;

  show_wait(true);
  // A chain of fewer than two entries has nothing to sort and counts as success.
  const int sorted = *listing.chain != nullptr && (*listing.chain)->next != nullptr
                         ? sort_browser_listing(listing)
                         : 0;
  show_wait(false);
  if (sorted != 0) return sorted;
  if (listing.list_id != 0) {
    // Sorting can put another entry first, so the list window is given the head of the chain
    // again.
    WPREDEFINE(listing.list_id, *listing.chain);
    WPSHOW(listing.list_id, 1, 1, -1, -1);
  }
  return 0;
}

}  // namespace satchel
