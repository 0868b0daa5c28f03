// The message list's sort dialog.
#include "browser/sort_dialog.h"

#include <bramble.h>

#include <array>
#include <cstdint>

#include "base/user_prompts.h"
#include "browser/sort_dialog_window.h"
#include "model/message_sort.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"
#include "screen/wait_window.h"

namespace satchel {

namespace {

constexpr int kChoices = 7;
// A name's index is cast to and from SortChoice, so the names must keep the order of its values.
const char* const kChoiceNames[kChoices] = {"Unsorted", "From",        "To",  "Area",
                                            "Subj",     "Date & Time", "Size"};

}  // namespace

int run_sort_dialog() {
  const ListState& list = list_state();
  if (list.list_id != 0) WPSHOW(list.list_id, 1, 0, -1, -1);
  // One flag per radio button; only the order in force starts set.
  std::array<std::uint16_t, kChoices> flags{};
  flags[static_cast<std::size_t>(current_sort_choice())] = 1;
  std::vector<const char*> names(kChoiceNames, kChoiceNames + kChoices);
  std::vector<std::uint16_t*> bound;
  // The form writes through these pointers, so `flags` has to outlive the dialog.
  for (std::uint16_t& flag : flags) bound.push_back(&flag);

  const MainScreen& screen = main_screen();
  const int w = screen.cols / 2;
  const int h = screen.rows / 2;
  const int result = run_sort_radio_dialog(w - 9, h - 5, w + 9, h + 5, names, bound);
  // Cancelled or failed: the order in force has not been touched yet.
  if (result != 0) return result;

  // Finds the set flag: with only flags[3] set the loop stops at 3, "Area". It never passes the
  // last index, 6, so the cast below stays in range.
  int chosen = 0;
  while (chosen < kChoices - 1 && flags[static_cast<std::size_t>(chosen)] == 0) ++chosen;
  current_sort_choice() = static_cast<SortChoice>(chosen);
  show_wait(true);
  const int sorted = sort_messages(collection(), current_sort_choice(), WGETCODEPAGE());
  show_wait(false);
  if (sorted == 8) show_error("Not enough memory.");
  // The sort relinks the messages, so the list's rows are taken afresh from the new order.
  refresh_list_rows();
  return 0;
}

}  // namespace satchel
