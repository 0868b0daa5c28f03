// The message viewer: header, text painting and the key loop.
#include "browser/message_viewer.h"

#include <bramble.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "base/program_state.h"
#include "browser/attribute_editor.h"
#include "browser/file_info.h"
#include "browser/list_commands.h"
#include "browser/list_find.h"
#include "browser/view_text.h"
#include "browser/viewer_find.h"
#include "model/message.h"
#include "model/undeclared_charset.h"
#include "model/view_format.h"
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

// Shows one message and turns keys either into an action on the spot or into a result for the
// caller. run_viewer draws the header and the text in one held update, then feeds keys to
// act_on_key until one of them ends the viewer. To reach another message, act_on_key hands back a
// key code and leaves the opening to the caller. Painting and scrolling share view_text(), whose
// `top` is the index of the line on the first row, so a change of `top` here is followed by
// painting the rows it affects.
constexpr std::uint32_t kClose = 27;
constexpr char kSingleHorizontal = '\xC4';  // ─
constexpr char kDoubleHorizontal = '\xCD';  // ═
constexpr char kDoubleRightTee = '\xB5';    // ╡
constexpr char kDoubleLeftTee = '\xC6';     // ╞
constexpr int kAreaTagWidth = 60;           // characters of the area tag on the top frame

// The result is copied into a string before the local buffer goes out of scope.
std::string address_text(const FidoAddress& address) {
  char buffer[48];
  return FIDOADDR2STR(&address, buffer);
}

// Drawn apart from the rest of the header so that toggling a mark or running a command can refresh
// it alone. Any mark other than '*' counts as unmarked.
void show_mark_marker(const Message& message) {
  const int header = main_screen().viewer_header.handle;
  put_frame_marker(header, 2, 2, message.mark == '*', kDoubleRightTee, "s", kDoubleLeftTee, 0,
                   kDoubleHorizontal);
}

// Needs a current message: the pointer is dereferenced untested, so both callers test it first.
void show_header(const std::string& path) {
  const ScreenWindow& window = main_screen().viewer_header;
  const int header = window.handle;
  const int e = window.width;
  // Column where the addresses start, at most 64. At a width of 80 it is 48: names take columns 6
  // to 46 (f - 7 = 41 characters), one column stays blank, and the addresses have the remaining
  // 32.
  const int f = std::min(e - 32, 64);
  const ListState& list = list_state();
  const Message& message = *list.current_message;
  const unsigned count = collection().message_count;

  // A stored message is named by its own file: the path of a directory names no message.
  const std::string named =
      message.location_path.empty() ? path : std::string(message.location_path.view());
  std::string position = viewer_position_text(list.current_index, count, named);
  put_shown_name(header, 6, 0, 0, position, f - 7);
  put_shown_text(header, 6, 1, 0, fit_chars(shown_text(message, message.from), f - 7));
  put_shown_text(header, 6, 2, 0, fit_chars(shown_text(message, message.to), f - 7));
  put_shown_text(header, 6, 3, 0, fit_chars(shown_text(message, message.subject), e - 6));
  // The date starts 11 columns right of the addresses, at column 59 of 80, which leaves it 21
  // characters.
  put_text(header, f + 11, 0, 0, fit(message.date_time, e - f - 11));
  put_text(header, f, 1, 0, fit(address_text(message.orig), e - f));
  put_text(header, f, 2, message.area ? 7 : 0, fit(address_text(message.dest), e - f));

  std::string area = " Netmail ";
  if (message.area) {
    area.assign(1, ' ');
    area.append(shown_code_page_text(message, *message.area), 0, kAreaTagWidth);
    area.push_back(' ');
  }
  // The whole field, blanks around the tag included, so a long tag leaves nothing behind.
  put_frame_text(header, 0, 6, 4, area, kSingleHorizontal, kAreaTagWidth + 2);
  put_file_markers(header, e);

  show_mark_marker(message);
  put_frame_text(header, 2, 6, 4, size_field(message.text_length), kDoubleHorizontal, 9);
  show_attributes();
}

void paint_row(int row) {
  const ScreenWindow& window = main_screen().viewer_text;
  const ViewText& text = view_text();
  const std::size_t at = static_cast<std::size_t>(text.top + row);
  if (at < text.lines.size()) {
    paint_line(window.handle, row, window.width, text.lines[at].text, text.lines[at].kind);
    paint_found_text(window.handle, row, at);
  } else {
    WSETCURCOLOR(window.handle, 0);
    WSETXY(window.handle, 0, row);
    WCLEARLINE(window.handle);
  }
}

// Holds display updates back while it lives, unless they are held back already: the outer
// holder shows everything at once.
class HeldUpdates {
 public:
  // A result of 0 from WFREEZE means that updates were not held before, so this object is the one
  // that must release them. A nested holder, such as paint_page's inside repaint_viewer, leaves
  // the release to the outer one.
  HeldUpdates() : mine_(WFREEZE() == 0) {}
  ~HeldUpdates() {
    if (mine_) WUNFREEZE();
  }
  HeldUpdates(const HeldUpdates&) = delete;
  HeldUpdates& operator=(const HeldUpdates&) = delete;

 private:
  bool mine_;
};

void paint_page() {
  HeldUpdates held;
  for (int row = 0; row < main_screen().viewer_text.height; ++row) paint_row(row);
}

// After the terminal changed size: the header, and the text wrapped to the new width from
// the same place on.
void repaint_viewer(const std::string& path) {
  HeldUpdates held;
  if (list_state().current_message != nullptr) show_header(path);
  // Must come before paint_page, which reads the wrapped lines and `top`. Wrapping leaves the last
  // column of the window free.
  rewrap_view_text(main_screen().viewer_text.width - 1);
  paint_page();
}

void scroll_down_one() {  // the text moves up: the next line appears at the foot
  const ScreenWindow& window = main_screen().viewer_text;
  ViewText& text = view_text();
  WFREEZE();
  WSETXY(window.handle, 0, 0);
  WDELLINE(window.handle);
  ++text.top;
  paint_row(window.height - 1);
  WUNFREEZE();
}

// The reverse step: a line inserted at row 0 pushes the rest down and only row 0 is painted. The
// caller makes sure that `top` is above 0.
void scroll_up_one() {
  const ScreenWindow& window = main_screen().viewer_text;
  ViewText& text = view_text();
  WFREEZE();
  WSETXY(window.handle, 0, 0);
  WINSLINE(window.handle);
  --text.top;
  paint_row(0);
  WUNFREEZE();
}

// Acts on one key; true with `result` set when the viewer ends.
bool act_on_key(std::uint32_t key, std::uint32_t& result) {
  const int h = main_screen().viewer_text.height;
  ViewText& text = view_text();
  const int n = static_cast<int>(text.lines.size());
  ListState& list = list_state();
  const unsigned count = collection().message_count;
  switch (MKEY_LOW(key)) {
    case MKEY_DOWN:
      // Stops once the last line stands on the last row, so `top` goes no further than n - h.
      if (text.top + h + 1 <= n) scroll_down_one();
      break;
    case MKEY_UP:
      if (text.top > 0) scroll_up_one();
      break;
    case MKEY_PGDN:
      if (h <= n) {
        // A page moves h - 1 lines, keeping one line of the old page in view. When fewer than two
        // full pages remain, it goes to the last page instead. With 20 rows and 50 lines, `top`
        // goes 0, 19, 30.
        text.top = text.top + 2 * h < n ? text.top + h - 1 : n - h;
        paint_page();
      }
      break;
    case MKEY_PGUP:
      if (text.top > 0) {
        text.top = text.top < h - 1 ? 0 : text.top - (h - 1);
        paint_page();
      }
      break;
    case MKEY_END:
      if (h <= n) {
        text.top = n - h;
        paint_page();
      }
      break;
    case MKEY_HOME:
      if (text.top > 0) {
        text.top = 0;
        paint_page();
      }
      break;
    case MKEY_ENTER:
    case MKEY_KEYPAD_ENTER:
    case MKEY_RIGHT:
    case MKEY_TAB:
      // On the last message the key does nothing and the viewer stays open; there is no wrap to
      // the first.
      if (count >= 2 && static_cast<unsigned>(list.current_index) + 1 < count) {
        result = MKEY_RIGHT;
        return true;
      }
      break;
    case MKEY_LEFT:
    case MKEY_SHIFT_TAB:
    case MKEY_CTRL_ENTER:
      if (count >= 2 && list.current_index > 0) {
        result = MKEY_LEFT;
        return true;
      }
      break;
    case MKEY_INS:
    case MKEY_SPACE:
      if (count > 0 && list.current_message != nullptr) {
        toggle_mark(*list.current_message);
        show_mark_marker(*list.current_message);
      }
      break;
    case MKEY_F1:
      show_help("Satchel");
      show_key_bar(viewer_keys);
      break;
    case MKEY_F3:
      result = MKEY_F3;
      return true;
    case MKEY_SHIFT_F9:
      save_configuration();
      break;
    case MKEY_F9:
      run_setup();
      // Setup can itself ask to quit, and then the viewer has to close so that the request gets
      // further up.
      if (program_state().quit_requested) {
        result = kClose;
        return true;
      }
      show_key_bar(viewer_keys);
      break;
    case MKEY_ALT_C:
    case 'c':
    case 'C':
      edit_attributes();
      show_key_bar(viewer_keys);
      break;
    case MKEY_ALT_X:
    case 'x':
    case 'X':
      // The flag is what sets this apart from a plain close, as both return the same result.
      program_state().quit_requested = true;
      result = kClose;
      return true;
    case MKEY_ESC:
    case MKEY_F10:
    case MKEY_ALT_L:
    case 'l':
    case 'L':
      result = kClose;
      return true;
    case MKEY_F5:
    case MKEY_F6:
    case MKEY_F8:
    case MKEY_DEL: {
      // The list takes over when the command changed it.
      if (run_message_command(MKEY_LOW(key)) != CommandOutcome::kStay) {
        result = kClose;
        return true;
      }
      show_key_bar(viewer_keys);
      // The pointer is tested again because the command has run since the key came in.
      if (list.current_message != nullptr) show_mark_marker(*list.current_message);
      break;
    }
    case MKEY_ALT_I:
    case 'i':
    case 'I':
      show_file_info(info_path());
      show_key_bar(viewer_keys);
      break;
    case MKEY_F7:
    case MKEY_SHIFT_F7:
      // paint_page is handed over so that the search can redraw the text. Either key ends the
      // viewer with the same result, Shift+F7, when the search returns true.
      if (find_in_viewer(MKEY_LOW(key) == MKEY_F7, paint_page)) {
        result = MKEY_SHIFT_F7;
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace

void show_attributes() {
  const Message* message = list_state().current_message;
  if (message == nullptr) return;
  std::string attributes = attribute_abbreviations(message->attributes).substr(0, 62);
  const ScreenWindow& window = main_screen().viewer_header;
  put_frame_text(window.handle, 2, 17, 4, attributes, kDoubleHorizontal, 62);
  // A set told from the message's bytes says so at the right end, where the attributes leave
  // room.
  if (!message->charset_guessed) return;
  const std::string note =
      std::string(" guessed ").append(charset_label(message->undeclared_charset)).append(" ");
  // Places the note so that it ends two columns short of the window's right edge. With a width of
  // 80 and a note of 15 characters it starts at column 63, and it is shown only if the attributes
  // take 45 characters or fewer. It is drawn after them because it lies inside their 62-column
  // field.
  const int at = window.width - 2 - static_cast<int>(note.size());
  if (at > 17 + static_cast<int>(attributes.size()))
    put_frame_text(window.handle, 2, at, 4, note, kDoubleHorizontal, static_cast<int>(note.size()));
}

// `index` counts from 0, so index 0 of 12 gives "1 - 12"; an empty list gives "1 - 1". A path
// without a slash is used whole. The padding is a minimum, and longer text is kept for the caller
// to cut.
std::string viewer_position_text(int index, unsigned count, const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char text[300];
  if (count == 0) {
    std::snprintf(text, sizeof text, "1 - 1  (%s)", name.c_str());
  } else {
    std::snprintf(text, sizeof text, "%u - %u  (%s)", static_cast<unsigned>(index) + 1, count,
                  name.c_str());
  }
  std::string result = text;
  if (result.size() < 30) result.resize(30, ' ');
  return result;
}

void paint_line(int window, int row, int width, const std::string& text, int kind) {
  WSETCURCOLOR(window, kind);
  WSETXY(window, 0, row);
  WCLEARLINE(window);
  std::string_view shown = text;
  // Dropped before the cut, so the hidden character takes no room from the visible ones.
  if (!shown.empty() && shown[0] == '\x01') shown.remove_prefix(1);
  // A negative width would turn into a huge size in the cast, hence the floor of 0.
  const std::size_t room = static_cast<std::size_t>(std::max(0, width));
  WPUTSTRU8(window, std::string(first_chars(shown, room)).c_str());
}

std::uint32_t run_viewer(const std::string& path) {
  const MainScreen& screen = main_screen();
  if (list_state().current_message == nullptr) return kClose;
  bool wrapped = false;  // a search went on from the first message to this one
  {
    // The new message reaches the display in one update, never the previous one first.
    HeldUpdates held;
    WACTIVE(screen.viewer_header.handle);
    WACTIVE(screen.viewer_text.handle);
    WACTIVE(screen.key_bar.handle);
    show_key_bar(viewer_keys);
    show_header(path);
    view_text().top = 0;
    // Runs after `top` is reset and before the page is painted, so that whatever the search sets
    // up is part of the first picture.
    wrapped = start_viewer_find();
    paint_page();
  }
  // Waits until the held update has ended, so that the message is on the display behind the
  // notice.
  if (wrapped) show_wrapped_notice();

  std::uint32_t result = kClose;
  {
    // The repaint function stays registered just for the key loop. It refers to `path`, which
    // outlives this block.
    OpenScreen open([&path] { repaint_viewer(path); });
    while (true) {
      std::uint32_t key = MGETKEY(0);
      if (act_on_key(key, result)) break;
    }
  }
  // The windows are taken off only on a close. With any other result they stay up, so stepping to
  // the next message paints over them without the screen behind showing through.
  if (result == kClose) {
    WDEACTIVE(screen.viewer_header.handle);
    WDEACTIVE(screen.viewer_text.handle);
  }
  return result;
}

}  // namespace satchel
