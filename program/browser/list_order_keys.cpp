// The message list's keys that reorder and mark many messages at once.
#include "browser/list_order_keys.h"

#include "base/config.h"
#include "browser/message_list.h"
#include "browser/selection_criteria.h"
#include "browser/selection_dialog.h"
#include "browser/sort_dialog.h"
#include "model/message.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"

namespace satchel {

std::int32_t sort_and_mark_key(std::uint16_t key) {
  if (collection().message_count < 2) return MKEY_NONE;
  switch (key) {
    case MKEY_ALT_S:
    case 's':
    case 'S':
      if (live_config().sort_enabled == 0) return MKEY_NONE;
      run_sort_dialog();
      break;
    case '+':
      select_by_criteria();
      break;
    case '-':
      unselect_by_criteria();
      break;
    case '*':
      invert_marks();
      break;
    default:
      return MKEY_NONE;
  }
  show_key_bar(message_list_keys);
  show_marked_count();
  // The pick list repaints its rows after a handled key; the subject line and quick view
  // follow the message now at the cursor.
  list_on_current(list_state().current_index);
  return MKEY_NONE;
}

}  // namespace satchel
