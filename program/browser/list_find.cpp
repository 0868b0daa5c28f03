// Find in the message list.
#include "browser/list_find.h"

#include <bramble.h>

#include <algorithm>

#include "base/user_prompts.h"
#include "browser/find_dialog.h"
#include "browser/message_list.h"
#include "browser/search_wait.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"

namespace satchel {

// Searches the rows in two passes, first from the one after the current row to the end, then from
// the first row through the current one. find_in_list supplies the matcher and place, asking
// through the dialog when needed, and moves the cursor only for a result that is not negative.
long find_next_message(int current, const TextMatcher& matcher, SearchPlace place, bool& wrapped) {
  const MessageOrder& rows = list_state().rows;
  const std::size_t count = rows.size();
  // With 10 rows and row 3 current, the passes cover 4 to 9 and 0 to 3. From the last row the
  // first pass is empty.
  const std::size_t after = std::min(count, static_cast<std::size_t>(current) + 1);
  const int charset = WGETCODEPAGE();
  wrapped = false;
  long found = kNotFound;
  {
    // The block ends the wait before any notice below is shown.
    SearchWait wait(static_cast<unsigned>(count));
    found = find_message(collection(), rows, after, count, matcher, place, charset, wait.pass(0));
    // A stopped search is not kNotFound, so it does not start the second pass.
    if (found == kNotFound) {
      wrapped = true;
      found = find_message(collection(), rows, 0, after, matcher, place, charset,
                           wait.pass(static_cast<unsigned>(count - after)));
    }
  }
  if (found == kNotFound) user_prompts().show_notice("Not found");
  if (found == kSearchStopped) user_prompts().show_notice("Search stopped");
  return found;
}

void show_wrapped_notice() {
  user_prompts().show_notice("Search went on from the first message");
}

void move_list_cursor(int index) {
  ListState& list = list_state();
  if (list.list_id != 0) {
    std::int32_t top = 0;
    std::int32_t row = 0;
    WPGETINFO32(list.list_id, &top, &row);
    const int rows = main_screen().message_list.height;
    // A row on the page is only highlighted; any other comes to the top (the list keeps its
    // last page full).
    if (index >= top && index < top + rows)
      WPSHOW(list.list_id, 0, 1, -1, index - top);
    else
      WPSHOW(list.list_id, 0, 1, index, 0);
  }
  // Called here directly, so the current message is set even when no pick list exists.
  list_on_current(index);
}

std::int32_t find_in_list(bool ask) {
  const ListState& list = list_state();
  if (list.rows.empty() || list.current_message == nullptr) return MKEY_NONE;
  // Shift-F7 also opens the dialog while there is no text to find.
  if (ask || !has_find_text()) {
    const int result = run_find_dialog();
    show_key_bar(message_list_keys);
    if (result != 0) return MKEY_NONE;
  }
  bool wrapped = false;
  const long found = find_next_message(list.current_index, find_matcher(), find_place(), wrapped);
  if (found < 0) return MKEY_NONE;
  move_list_cursor(static_cast<int>(found));
  if (wrapped) show_wrapped_notice();
  return MKEY_NONE;
}

}  // namespace satchel
