// The one instance of the message list's state and the marking of one message.
#include "browser/list_state.h"

namespace satchel {

ListState& list_state() {
  static ListState state;
  return state;
}

void refresh_list_rows() {
  list_state().rows = message_order();
}

Message* message_at(int index) {
  const std::vector<Message*>& rows = list_state().rows;
  if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return nullptr;
  return rows[static_cast<std::size_t>(index)];
}

void toggle_mark(Message& message) {
  ListState& list = list_state();
  if (message.mark == '*') {
    message.mark = ' ';
    if (list.marked_count > 0) --list.marked_count;
  } else {
    message.mark = '*';
    ++list.marked_count;
  }
}

}  // namespace satchel
