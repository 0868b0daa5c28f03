// The state of the message list while it runs, shared with the viewer and the commands.
#pragma once
#include <bramble.h>

#include <string>
#include <vector>

#include "model/message.h"

namespace satchel {

struct ListState {
  std::string list_path;  // the open packet or message directory
  int list_id = 0;        // the pick list (a row per message, no chain), 0 when none is defined
  int current_index = 0;
  Message* current_message = nullptr;
  unsigned marked_count = 0;  // messages whose mark is '*'
  int name_width = 25;        // the from and to columns
  int third_width = 21;       // the area (or date) column with a number column of five
  int number_width = 5;       // the number column: five digits, or as many as the largest has
  MessageOrder rows;          // the messages in list order, for the row texts and kinds
};

ListState& list_state();

// Takes the list order of the loaded messages again (after loading or sorting), and the
// width of the number column for the largest number shown.
void refresh_list_rows();

// Forgets the rows and the current message when the loaded messages are gone (a file is
// being read, or read again past its damage): a screen drawn again meanwhile, for a new
// size, then shows no row instead of reading messages that were freed.
void forget_freed_rows();

// The marked count on the subject window's top frame.
void show_marked_count();
// The message at `index` in list order, or nullptr.
Message* message_at(int index);

// Toggles the mark of `message` between ' ' and '*' and keeps the marked count.
void toggle_mark(Message& message);

}  // namespace satchel
