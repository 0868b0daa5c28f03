// The message list's sort dialog.
#pragma once

namespace satchel {

// Shows the orders with the one in force set; an accepted choice becomes the order of the run
// and the list is sorted by it (Unsorted: the file order) and relinked. 0, or the form's code
// when it was cancelled (nothing changed).
int run_sort_dialog();

}  // namespace satchel
