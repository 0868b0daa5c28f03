// The message list: header panel, rows, subject line, quick view and key filter.
#include "browser/message_list.h"

#include <bramble.h>

#include <algorithm>
#include <cstdio>

#include "base/program_state.h"
#include "base/user_prompts.h"
#include "browser/damage_view.h"
#include "browser/file_info.h"
#include "browser/header_editor.h"
#include "browser/list_commands.h"
#include "browser/list_find.h"
#include "browser/list_order_keys.h"
#include "browser/message_viewer.h"
#include "browser/view_text.h"
#include "browser/viewer_find.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_header.h"
#include "model/preview_lines.h"
#include "screen/help_viewer.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"
#include "screen/open_screens.h"
#include "screen/screen_text.h"
#include "screen/setup_dialog.h"
#include "screen/shown_text.h"

namespace satchel {

namespace {

constexpr char kDoubleHorizontal = '\xCD';  // ═
constexpr char kDoubleRightTee = '\xB5';    // ╡
constexpr char kDoubleLeftTee = '\xC6';     // ╞

std::string row_buffer;  // the text handed to the pick list, valid until the next row

bool is_packet() {
  return collection().kind == FileKind::kPacket;
}

// The text is copied into the returned string before `buffer` goes out of scope.
std::string address_text(const FidoAddress& address) {
  char buffer[48];
  return FIDOADDR2STR(&address, buffer);
}

}  // namespace

// Every field is written at a fixed width in both branches, so a shorter value, or the blanks for
// a stored message, wipes out what the panel showed before.
void fill_header_panel() {
  const ScreenWindow& window = main_screen().list_header;
  const int header = window.handle;
  const int e = window.width;
  // `f` sets the start of the right-hand fields and stops growing at a width of 96. At width 80 it
  // is 48: the addresses get 34 columns and the date starts at column 59, where its 21 columns
  // just reach the edge.
  const int f = std::min(e - 32, 64);
  if (is_packet()) {
    const PacketHeader& h = collection().header;
    std::string password = packet_password(h);
    put_text(header, 13, 0, 5, fit(address_text(packet_orig_address(h)), f - 14));
    put_text(header, 13, 1, 5, fit(address_text(packet_dest_address(h)), f - 14));
    put_text(header, f + 11, 0, 5, packet_date_text(h));
    put_text(header, f + 11, 1, 5, fit(password.empty() ? "<none>" : password, 8));
  } else {
    put_text(header, 13, 0, 5, fit("", f - 14));
    put_text(header, 13, 1, 5, fit("", f - 14));
    put_text(header, f + 11, 0, 5, fit("", 21));
    put_text(header, f + 11, 1, 5, fit("", 8));
  }
  put_file_markers(header, e);
  put_damaged_ranges(header, e);
}

namespace {

// The message's lines are made from its text, read again each time it is shown.
void paint_quick_view(const Message* message) {
  const ScreenWindow& window = main_screen().quick_view;
  const MessagePreview preview =
      message != nullptr ? message_preview(collection(), *message) : MessagePreview();
  for (int row = 0; row < std::min(window.height, kPreviewLines); ++row) {
    if (row < preview.count) {
      paint_line(window.handle, row, window.width, shown_text(*message, preview.lines[row]),
                 preview.kinds[row]);
    } else {
      paint_line(window.handle, row, window.width, "", 0);
    }
  }
}

void repaint_rows() {
  if (list_state().list_id != 0) WPSHOW(list_state().list_id, 0, 1, -1, -1);
}

// Opens the viewer on the current message; the key the list acts on afterwards.
std::int32_t view_current_message() {
  ListState& list = list_state();
  ProgramState& state = program_state();
  if (collection().message_count == 0 || list.current_message == nullptr) return MKEY_NONE;
  int loaded = load_view_text(collection().kind == FileKind::kStoredMessage);
  if (loaded != 0) {
    free_view_text();
    if (loaded == 8) show_error("Not enough memory.");
    return MKEY_ESC;
  }
  std::uint32_t result = run_viewer(list.list_path);
  free_view_text();
  if (state.reload_requested) return MKEY_ESC;
  switch (MKEY_LOW(result)) {
    case MKEY_LEFT:
      MPUTKEY(MKEY_ENTER);
      return MKEY_UP;
    case MKEY_RIGHT:
      MPUTKEY(MKEY_ENTER);
      return MKEY_DOWN;
    case MKEY_SHIFT_F7:  // the search found its next match in another message
      move_list_cursor(found_message_index());
      MPUTKEY(MKEY_ENTER);
      return MKEY_NONE;
    case MKEY_F3:
      state.choose_file_requested = true;
      return MKEY_ESC;
    default:
      message_list_keys[4].enabled = 1;  // Copy, Move and Delete
      message_list_keys[5].enabled = 1;
      message_list_keys[7].enabled = 1;
      show_key_bar(message_list_keys);
      show_marked_count();
      show_header_changed();
      if (collection().message_count == 0) return MKEY_ESC;  // a command took every message
      return state.quit_requested ? MKEY_ESC : MKEY_NONE;
  }
}

// The subject line and the quick view of the current message.
void show_current_message() {
  const ScreenWindow& subject = main_screen().subject;
  const Message* message = list_state().current_message;
  // Without a message the subject becomes an empty string, padded over the old one. The text
  // starts at column 6, after the "Subj:" label, hence the width less 6.
  const std::string shown = message ? shown_text(*message, message->subject) : std::string();
  put_shown_text(subject.handle, 6, 0, 3, fit_chars(shown, subject.width - 6));
  if (program_state().quick_view) paint_quick_view(message);
}

// The name columns take a quarter of the width (at most 40), the third column the rest.
void set_column_widths() {
  ListState& list = list_state();
  const int width = main_screen().message_list.width;
  // A width of 80 gives names of 25 columns; from a width of 128 on they stay at 40.
  list.name_width = std::min(width * 25 / 80, 40);
  list.third_width = width - 2 * list.name_width - 9;
}

// After the terminal changed size: the header panel, the rows in their new columns, the
// subject line and the quick view of the current message.
void repaint_message_list() {
  ListState& list = list_state();
  // The widths come first because list_row_text reads them when the rows are painted again.
  set_column_widths();
  fill_header_panel();
  show_marked_count();
  show_header_changed();
  if (list.list_id != 0) WPSHOW(list.list_id, 0, 1, -1, -1);
  show_current_message();
}

// A marked message's row takes the colour of kind 1.
std::int16_t list_row_kind(int index) {
  const Message* message = message_at(index);
  // An index outside the rows has no message and gets kind 0.
  return message != nullptr && message->mark == '*' ? 1 : 0;
}

// The list has a row per message in list order, with no node of its own for any.
void set_list_rows() {
  ListState& list = list_state();
  // The row count is taken from `rows`, so refresh_list_rows has to run before this whenever
  // messages were added, removed or reordered.
  WPSETROWS(list.list_id, static_cast<std::int32_t>(list.rows.size()), list_row_kind);
}

}  // namespace

std::string list_row(int index, int name_width, int third_width, int number_width) {
  const Message* message = message_at(index);
  if (message == nullptr) return {};
  char text[512];
  const bool packet = is_packet();
  unsigned number =
      packet ? static_cast<unsigned>(index) + 1 : static_cast<unsigned>(message->text_offset);
  const std::string third(packet ? message->area.value_or("<Netmail>") : message->date_time.view());
  // A message read past the damage of its packet has an 'r' before its mark.
  std::snprintf(text, sizeof text, "%*u%c%c ", number_width, number,
                message->recovered ? 'r' : ' ', message->mark);
  // Names and area in the message's own characters, each field cut or padded in characters.
  std::string row = text;
  row += fit_chars(shown_text(*message, message->from), name_width);
  row += ' ';
  row += fit_chars(shown_text(*message, message->to), name_width);
  row += ' ';
  row += fit_chars(shown_text(*message, third), third_width);
  return row;
}

const char* list_row_text(int index) {
  ListState& list = list_state();
  // Numbers of more than five digits take their room from the third column.
  row_buffer = list_row(index, list.name_width, list.third_width - (list.number_width - 5),
                        list.number_width);
  return row_buffer.c_str();
}

// The pick list calls this when the cursor moves, and other code calls it directly after a sort or
// a search. The current message must be set before show_current_message, which reads it from the
// list state. With no messages the state is left alone.
void list_on_current(int index) {
  ListState& list = list_state();
  if (collection().message_count == 0) return;
  list.current_index = index;
  list.current_message = message_at(index);
  show_header_changed();
  show_current_message();
}

void show_header_changed() {
  const bool changed = collection().header_changed;
  put_frame_marker(main_screen().list_header.handle, 2, 2, changed, kDoubleRightTee, "u",
                   kDoubleLeftTee, 6, kDoubleHorizontal);
  if ((message_list_keys[1].enabled != 0) != changed) {
    message_list_keys[1].enabled = changed ? 1 : 0;
    show_key_bar(message_list_keys);
  }
}

std::int32_t list_key_filter(std::int32_t key) {
  // A Unicode key carries part of its character where other keys carry their scan code.
  const std::uint8_t scan = MKEY_IS_UNICODE(key) ? 0 : MKEY_SCAN(static_cast<std::uint32_t>(key));
  if (scan == MKEY_SCAN_EIGHT || scan == MKEY_SCAN_KEYPAD_STAR) key = '*';
  ListState& list = list_state();
  ProgramState& state = program_state();
  const unsigned count = collection().message_count;
  switch (MKEY_LOW(static_cast<std::uint32_t>(key))) {
    case MKEY_ENTER:
    case MKEY_KEYPAD_ENTER:
    case MKEY_LEFT:
    case MKEY_RIGHT:
      return view_current_message();
    case MKEY_INS:
    case MKEY_SPACE:
      if (count == 0 || list.current_message == nullptr) return MKEY_NONE;
      toggle_mark(*list.current_message);
      show_marked_count();
      repaint_rows();
      return MKEY_DOWN;
    case MKEY_F1:
      show_help("PktSelect");
      show_key_bar(message_list_keys);
      return MKEY_NONE;
    case MKEY_F2:
      if (!collection().header_changed) return MKEY_NONE;
      write_packet_header(collection(), list.list_path);
      if (collection().stream == nullptr) return MKEY_ESC;
      show_header_changed();
      show_key_bar(message_list_keys);
      return MKEY_NONE;
    case MKEY_F3:
      state.choose_file_requested = true;
      return MKEY_ESC;
    case MKEY_F10:
    case MKEY_ESC:
      return MKEY_ESC;
    case MKEY_ALT_X:
    case 'x':
    case 'X':
      state.quit_requested = true;
      return MKEY_ESC;
    case MKEY_SHIFT_F9:
      save_configuration();
      return MKEY_NONE;
    case MKEY_F5:
    case MKEY_F6:
    case MKEY_F8:
    case MKEY_DEL:
      if (run_message_command(MKEY_LOW(static_cast<std::uint32_t>(key))) == CommandOutcome::kClose)
        return MKEY_ESC;
      show_key_bar(message_list_keys);
      show_marked_count();
      repaint_rows();
      return MKEY_NONE;
    case MKEY_ALT_S:
    case 's':
    case 'S':
    case '+':
    case '-':
    case '*':
      return sort_and_mark_key(MKEY_LOW(static_cast<std::uint32_t>(key)));
    case MKEY_F4:
      if (is_packet()) {
        edit_packet_header();
        show_key_bar(message_list_keys);
        if (state.quit_requested) return MKEY_ESC;
      }
      return MKEY_NONE;
    case MKEY_ALT_I:
    case 'i':
    case 'I':
      if (is_packet()) {
        show_file_info(list.list_path);
        show_key_bar(message_list_keys);
      }
      return MKEY_NONE;
    case MKEY_ALT_R:
    case 'r':
    case 'R':
      return read_past_damage_in_list();
    case MKEY_ALT_D:
    case 'd':
    case 'D':
      show_damaged_ranges();
      return MKEY_NONE;
    case MKEY_F9:
      run_setup();
      if (state.quit_requested) return MKEY_ESC;
      show_key_bar(message_list_keys);
      return MKEY_NONE;
    case MKEY_F7:
    case MKEY_SHIFT_F7:
      return find_in_list(MKEY_LOW(static_cast<std::uint32_t>(key)) == MKEY_F7);
    default:
      return key;
  }
}

void rebuild_message_list() {
  ListState& list = list_state();
  refresh_list_rows();
  if (list.list_id == 0) return;
  set_list_rows();
  // The list calls back for the current row only when it moves: the message now on it (the
  // one after a deleted one) gets its subject line and quick view here.
  std::int32_t top = 0;
  std::int32_t row = 0;
  if (WPGETINFO32(list.list_id, &top, &row) == 0) list_on_current(top + row);
}

void reset_file_state() {
  reset_loaded_file(collection());
  program_state().reload_requested = false;
  clear_list_screen();
}

void clear_list_screen() {
  const MainScreen& screen = main_screen();
  // The current message is cleared along with the count, so the list state keeps no pointer into a
  // file that is being forgotten.
  list_state().marked_count = 0;
  list_state().current_message = nullptr;
  list_state().current_index = 0;
  // A handle of 0 is a window that is not open, and is skipped.
  for (const ScreenWindow* w : {&screen.message_list, &screen.quick_view, &screen.subject}) {
    if (w->handle != 0) WCLEAR(w->handle);
  }
  // Clearing the subject window also wiped its label, so it is written again; colour 5 is left set
  // afterwards.
  if (screen.subject.handle != 0) {
    WSETCURCOLOR(screen.subject.handle, 7);
    WPRINTS(screen.subject.handle, 0, 0, "Subj:");
    WSETCURCOLOR(screen.subject.handle, 5);
  }
}

int run_message_list(const std::string& path) {
  const MainScreen& screen = main_screen();
  ListState& list = list_state();
  ProgramState& state = program_state();
  list.list_path = path;
  WCLEAR(screen.viewer_text.handle);
  WACTIVE(screen.list_header.handle);
  WACTIVE(screen.message_list.handle);
  WACTIVE(screen.subject.handle);
  WACTIVE(screen.key_bar.handle);
  show_key_bar(message_list_keys);
  if (state.quick_view) {
    WCLEAR(screen.quick_view.handle);
    WACTIVE(screen.quick_view.handle);
  }

  set_column_widths();
  fill_header_panel();
  show_marked_count();
  show_header_changed();

  refresh_list_rows();
  list.list_id = WPDEFINE(screen.message_list.handle, nullptr, 1);
  WPSETUTF8(list.list_id, 1);
  WPSETFUNC(list.list_id, list_on_current, nullptr, list_key_filter, list_row_text);
  set_list_rows();
  if (state.auto_view) MPUTKEY(MKEY_ENTER);

  // The key filter turns Enter into the viewer, so the list returns only when it is closed.
  {
    OpenScreen open(repaint_message_list);
    WPACTIVE(list.list_id);
  }
  WPRELEASE(list.list_id, 0);
  list.list_id = 0;
  offer_header_save(collection(), path);
  close_message_file(collection());
  return 27;
}

}  // namespace satchel
