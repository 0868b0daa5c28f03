// The one instance of the message list's state and the marking of one message.
#include "screen/list_state.h"

#include <algorithm>
#include <cstdio>

#include "base/program_state.h"

#include "screen/main_screen.h"
#include "screen/open_file.h"
#include "screen/screen_text.h"

namespace satchel {

ListState& list_state() {
  static ListState state;
  return state;
}

void refresh_list_rows() {
  ListState& list = list_state();
  list.rows = message_order(collection());
  // A packet's rows are numbered 1, 2, 3 ...; a directory's by the messages' own numbers.
  unsigned long largest = list.rows.size();
  if (collection().kind != FileKind::kPacket) {
    largest = 0;
    for (const Message* message : list.rows)
      largest = std::max(largest, static_cast<unsigned long>(std::max(message->text_offset, 0L)));
  }
  int digits = 1;
  for (unsigned long rest = largest; rest >= 10; rest /= 10) ++digits;
  list.number_width = std::max(digits, 5);
}

void forget_freed_rows() {
  if (collection().head != nullptr) return;
  ListState& list = list_state();
  list.rows.clear();
  list.current_message = nullptr;
}

Message* message_at(int index) {
  const MessageOrder& rows = list_state().rows;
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

namespace {
constexpr char kDoubleHorizontal = '\xCD';  // ═
constexpr int kMarkedCountWidth = 20;
}  // namespace

void show_marked_count() {
  const int subject = main_screen().subject.handle;
  const unsigned count = list_state().marked_count;
  // The whole stretch is filled first so a longer count leaves nothing behind.
  put_frame_text(subject, 0, 2, 2, "", kDoubleHorizontal, kMarkedCountWidth + 4);
  if (count == 0) return;
  char text[32];
  std::snprintf(text, sizeof text, " Selected: %u ", count);
  put_frame_text(subject, 0, 6, 6, text, kDoubleHorizontal, kMarkedCountWidth);
}

}  // namespace satchel
