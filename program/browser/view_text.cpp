// The viewer's display lines: the text of the list's current message (model/view_lines.h).
#include "browser/view_text.h"

#include <bramble.h>

#include "model/message.h"
#include "model/stored_messages.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"

namespace satchel {

// Built at the first call; every caller shares this one object.
ViewText& view_text() {
  static ViewText text;
  return text;
}

void free_view_text() {
  free_view_lines(view_text());
}

void rewrap_view_text(int width) {
  rewrap_view_lines(view_text(), width);
}

int load_view_text(bool scan, int width) {
  Message* message = list_state().current_message;
  // Without a current message the old lines are freed, so the viewer cannot show the text of an
  // earlier one.
  if (message == nullptr) {
    free_view_text();
    return 0;
  }
  return load_view_lines(collection(), *message, scan, width, WGETCODEPAGE(), view_text());
}

int load_view_text(bool scan) {
  // The width passed is one less than the row: a window 80 wide gives 79.
  return load_view_text(scan, main_screen().viewer_text.width - 1);
}

int load_stored_message_view(const std::string& path) {
  const int result = load_stored_message(collection(), path);
  if (result != 0) return result;
  // The list must point at the new message before load_view_text runs, since that reads
  // current_message.
  ListState& list = list_state();
  list.current_index = 0;
  list.current_message = collection().current;
  return load_view_text(true);
}

}  // namespace satchel
