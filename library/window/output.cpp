// Window output: strings with and without control characters, single characters, formatted
// and centred text, characters on the frame, clearing, inserting and deleting rows.
#include <cstdio>
#include <cstring>
#include <string>

#include "util/charset.h"
#include "util/code_page.h"
#include "window/glyph_cell.h"
#include "window/screen_state.h"
#include "window/window_api.h"

namespace bramble {
namespace {

constexpr int kTabWidth = 8;
constexpr std::size_t kFormatBuffer = 512;

// Consecutive screen cells of one row, written to the screen buffer and shown at once.
class PendingRun {
 public:
  // The first cell alone fixes where the run starts, and later coordinates are not compared.
  // Callers must therefore flush before the output position jumps or a cell is skipped.
  void add(int x, int y, Cell c) {
    if (cells_.empty()) x_ = x, y_ = y;
    cells_.push_back(c);
  }
  // Shows the whole run with one show_cells call and leaves it empty, ready to start elsewhere.
  void flush() {
    if (cells_.empty()) return;
    ScreenState& s = screen();
    std::size_t first = cell_index(x_, y_);
    for (std::size_t i = 0; i < cells_.size(); ++i) s.buffer[first + i] = cells_[i];
    show_cells(first, cells_.size());
    cells_.clear();
  }

 private:
  int x_ = 0, y_ = 0;
  std::vector<Cell> cells_;
};

void scroll_up(Window& w) {
  int last_row = w.last_row(), last_col = w.last_col();
  // Going from the top down, each row is read before it is overwritten. This changes the window's
  // cells alone; the caller refreshes the screen.
  for (int y = 0; y < last_row; ++y)
    for (int x = 0; x <= last_col; ++x) *w.client_at(x, y) = *w.client_at(x, y + 1);
  Cell blank = with_attr(w.fill, w.attr);
  for (int x = 0; x <= last_col; ++x)
    if (Cell* c = w.client_at(x, last_row)) *c = blank;
}

// A position past the right edge moves to the next row; one past the last row
// scrolls the window, or stays on the last row when scrolling is off.
void wrap_and_scroll(Window& w) {
  // The column is handled first because wrapping can push the row past the end. With last_col 9
  // and last_row 4, position (10, 4) becomes (0, 5), then the window scrolls and the position ends
  // at (0, 4).
  if (w.x > w.last_col()) {
    w.x = 0;
    ++w.y;
  }
  if (w.y > w.last_row()) {
    // Scrolling needs both the global switch, which clear_line turns off for a while, and the
    // window's own status to allow it.
    if (screen().scroll_enabled && !(w.status & kNoScroll)) {
      scroll_up(w);
      w.y = w.last_row();
      if (w.shown()) refresh_window(w);
    } else {
      w.y = w.last_row();
    }
  }
}

// Wrapping waits for the next character, so filling the last cell does not scroll yet. A '\r'
// after a full row is exempt when controls act: it returns to the start of that same row, which
// clear_line relies on.
bool needs_wrap(const Window& w, std::uint8_t c, bool controls) {
  bool past_right = w.x > w.last_col() && (!controls || c != '\r');
  return past_right || w.y > w.last_row();
}

// The control characters shared by string and character output. Returns false
// for a byte that is written as a glyph.
bool apply_control(Window& w, std::uint8_t c, PendingRun* run) {
  // Controls that move the position end the run first, since its cells must be adjacent.
  // write_char passes no run because it shows each cell at once.
  auto flush = [&] {
    if (run) run->flush();
  };
  switch (c) {
    case 7:
      // The position does not move, so the run may go on across a beep.
      if (w.shown() && screen().running) display().beep(2000, 10);
      return true;
    case 8:
      flush();
      // Moves back without erasing, and stops at column 0 instead of going up a row.
      if (w.x > 0) --w.x;
      return true;
    case 9:
      flush();
      // Goes to the next multiple of 8: column 3 becomes 8, and 8 becomes 16. The result may lie
      // past the right edge, in which case the next character wraps.
      w.x = (w.x / kTabWidth + 1) * kTabWidth;
      return true;
    case 10:
      flush();
      w.x = 0;
      // The row may now be past the last one; the scroll happens when the next character is
      // written.
      ++w.y;
      return true;
    case 12:
      flush();
      clear_window(w.handle);
      w.x = w.y = 0;
      return true;
    case 13:
      flush();
      w.x = 0;
      return true;
    default:
      return false;
  }
}

// Puts one glyph cell at the output position and adds it to the run of cells waiting to be
// shown.
void place_glyph(Window& w, Cell glyph, PendingRun& run) {
  ScreenState& s = screen();
  Cell cell = with_attr(glyph, w.attr);
  // The window's own cell is set even when the window is hidden or covered, so the text is there
  // when that part is drawn later.
  if (Cell* target = w.client_at(w.x, w.y)) *target = cell;
  if (w.shown()) {
    int sx = w.left + w.client_left + w.x, sy = w.top + w.client_top + w.y;
    // Off the screen the entry is 0, which names no owner.
    std::uint32_t entry = on_screen(sx, sy) ? s.map[cell_index(sx, sy)] : 0;
    // A cell goes to the screen just where the map names this window as owner. A covered cell ends
    // the run: if columns 5, 6 and 8 are visible and 7 is covered, 5 and 6 are shown together and
    // 8 starts a new run. Shadow darkens the screen's copy, not the window's cell.
    if (w.in_client(w.x, w.y) && (entry & kOwnerMask) == static_cast<std::uint32_t>(w.handle))
      run.add(sx, sy, entry & kShadowBit ? darkened(cell) : cell);
    else
      run.flush();
  }
  ++w.x;
}

int write_string(int handle, const char* text, bool controls) {
  Window* found = find_window(handle);
  if (!found) return W_INVALID_HANDLE;
  Window& w = *found;
  PendingRun run;
  for (const char* p = text ? text : ""; *p; ++p) {
    std::uint8_t c = static_cast<std::uint8_t>(*p);
    // The wrap comes before the control is applied, so a newline after a completely filled row
    // wraps first and then moves down once more.
    if (needs_wrap(w, c, controls)) {
      // Pending cells go out before the wrap moves the position to another row and perhaps
      // refreshes the window.
      run.flush();
      wrap_and_scroll(w);
    }
    if (controls && apply_control(w, c, &run)) continue;
    place_glyph(w, byte_cell(c, 0), run);
  }
  run.flush();
  place_cursor_if_shown(w);
  return 0;
}

// UTF-8 text, every character a glyph; a byte that begins no valid character shows U+FFFD.
int write_utf8(int handle, const char* text) {
  Window* found = find_window(handle);
  if (!found) return W_INVALID_HANDLE;
  Window& w = *found;
  const CodePage page = codepage_from_environment();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
  const std::size_t length = std::strlen(reinterpret_cast<const char*>(p));
  PendingRun run;
  for (std::size_t at = 0; at < length;) {
    char32_t c = 0;
    // The result is the number of bytes used, and the loop relies on it to move forward.
    at += decode_char(kCharsetUtf8, p + at, length - at, c);
    // Control characters do not act here, so '\r' gets no exemption from wrapping.
    if (needs_wrap(w, 0, false)) {
      run.flush();
      wrap_and_scroll(w);
    }
    place_glyph(w, glyph_cell(page, c), run);
  }
  run.flush();
  place_cursor_if_shown(w);
  return 0;
}

// One glyph cell at the output position, shown at once; the position moves on.
void put_cell_here(Window& w, Cell glyph) {
  if (Cell* target = w.client_at(w.x, w.y)) {
    *target = with_attr(glyph, w.attr);
    put_window_cell(w, w.client_left + w.x, w.client_top + w.y);
  }
  ++w.x;
}

int write_char(int handle, int ch, bool controls) {
  Window* found = find_window(handle);
  if (!found) return W_INVALID_HANDLE;
  Window& w = *found;
  std::uint8_t c = static_cast<std::uint8_t>(ch);
  if (needs_wrap(w, c, controls)) wrap_and_scroll(w);
  // A byte that apply_control handles is not drawn as well.
  if (!controls || !apply_control(w, c, nullptr)) put_cell_here(w, byte_cell(c, 0));
  place_cursor_if_shown(w);
  return 0;
}

}  // namespace

int put_string(int handle, const char* text) {
  return write_string(handle, text, true);
}
int put_glyphs(int handle, const char* text) {
  return write_string(handle, text, false);
}
int put_char(int handle, int ch) {
  return write_char(handle, ch, true);
}
int put_glyph(int handle, int ch) {
  return write_char(handle, ch, false);
}
int put_utf8_glyphs(int handle, const char* text) {
  return write_utf8(handle, text);
}
int put_code_point(int handle, char32_t c) {
  Window* found = find_window(handle);
  if (!found) return W_INVALID_HANDLE;
  Window& w = *found;
  if (needs_wrap(w, 0, false)) wrap_and_scroll(w);
  put_cell_here(w, glyph_cell(codepage_from_environment(), c));
  place_cursor_if_shown(w);
  return 0;
}

int print_at(int handle, int x, int y, const char* text) {
  set_position(handle, x, y);  // a refusal leaves the text at the old position
  // The result is that of put_string, so a refused position is not reported but an invalid handle
  // is.
  return put_string(handle, text);
}

// Formatted text is cut at 511 characters.
int print_formatted(int handle, const char* format, va_list args) {
  char buffer[kFormatBuffer];
  if (!format) format = "";
  std::vsnprintf(buffer, sizeof buffer, format, args);
  // Going through put_string means that control characters in the formatted text act.
  return put_string(handle, buffer);
}

int put_centred(int handle, int row, const char* text) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (row < 0 || row > w->client_bottom) return W_INVALID_PARAMETER;
  if (!text) text = "";
  int width = w->client_right - w->client_left;
  int n = static_cast<int>(std::strlen(text));
  // clear_line works on the row of the current position, so the position must be set before it.
  set_position(w->handle, 0, row);
  // A text of at least this width starts at column 0, without the row being cleared, and wraps
  // like other output. With client_left 1 and client_right 18 the width is 17, so 5 characters
  // start at column (17 - 5) / 2 = 6.
  if (n < width) {
    clear_line(w->handle);
    set_position(w->handle, (width - n) / 2, row);
  }
  return put_string(w->handle, text);
}

int put_on_frame(int handle, int side, int position, int attr, int ch) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (side < 0 || side > 3 || !w->framed) return W_INVALID_PARAMETER;
  int col = 0, row = 0;
  // Sides run clockwise: 0 top, 1 right, 2 bottom, 3 left. Positions count from the left or the
  // top, corners included.
  if (side == 0 || side == 2) {
    // A position off the end of the side is ignored and is no error, which lets
    // put_string_on_frame run past the corner.
    if (position < 0 || position >= w->width) return 0;
    col = position;
    row = side == 0 ? 0 : w->height - 1;
  } else {
    if (position < 0 || position >= w->height) return 0;
    row = position;
    col = side == 1 ? w->width - 1 : 0;
  }
  *w->at(col, row) = byte_cell(static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attr));
  put_window_cell(*w, col, row);
  return 0;
}

// Gives 0 even for an invalid handle or side, since the results of put_on_frame are dropped. On
// sides 1 and 3 the text runs downwards.
int put_string_on_frame(int handle, int side, int position, int attr, const char* text) {
  if (!text) return 0;
  for (int i = 0; text[i]; ++i)
    put_on_frame(handle, side, position + i, attr, static_cast<std::uint8_t>(text[i]));
  return 0;
}

int clear_window(int handle) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  Cell blank = with_attr(w->fill, w->attr);
  for (int y = 0; y <= w->last_row(); ++y)
    for (int x = 0; x <= w->last_col(); ++x) *w->client_at(x, y) = blank;
  w->x = w->y = 0;
  if (w->shown()) refresh_window(*w);
  return 0;
}

// Written as "\r", the client width of fill characters and "\r", with
// scrolling off: the row is blanked and the position ends at its start.
int clear_line(int handle) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  int width = w->client_right - w->client_left + 1;
  // Two characters more than the width leave room for the '\r' at each end. A negative width
  // counts as 0, as it would otherwise convert to a huge size.
  std::string line(static_cast<std::size_t>(width > 0 ? width : 0) + 2, static_cast<char>(w->fill));
  line.front() = '\r';
  line.back() = '\r';
  ScreenState& s = screen();
  bool was_enabled = s.scroll_enabled;
  // With scrolling off, a position below the last row is brought back to it instead of moving the
  // contents up.
  s.scroll_enabled = false;
  put_string(w->handle, line.c_str());
  s.scroll_enabled = was_enabled;
  return 0;
}

int insert_line(int handle) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  w->x = 0;
  // Going from the bottom up, each row is read before it is overwritten. With the position on row
  // 1 and last row 4, rows 3, 2 and 1 move to 4, 3 and 2, and row 1 is then blanked.
  for (int y = w->last_row(); y > w->y && y > 0; --y)
    for (int x = 0; x <= w->last_col(); ++x) *w->client_at(x, y) = *w->client_at(x, y - 1);
  clear_line(w->handle);
  // clear_line shows just its own row, so the moved rows need this refresh.
  if (w->shown()) refresh_window(*w);
  return 0;
}

int delete_line(int handle) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  w->x = 0;
  int row = w->y;
  for (int y = row < 0 ? 0 : row; y < w->last_row(); ++y)
    for (int x = 0; x <= w->last_col(); ++x) *w->client_at(x, y) = *w->client_at(x, y + 1);
  w->x = 0;
  // The row to blank is now the last one, so the position goes there for clear_line and returns to
  // the old row afterwards.
  w->y = w->last_row();
  clear_line(w->handle);
  w->x = 0;
  w->y = row;
  if (w->shown()) refresh_window(*w);
  return 0;
}

int set_position(int handle, int x, int y) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  // A refused position leaves the old one in place, which print_at relies on.
  if (x < 0 || x > w->client_right || y < 0 || y > w->client_bottom) return W_INVALID_PARAMETER;
  w->x = x;
  w->y = y;
  place_cursor_if_shown(*w);
  return 0;
}

int get_position(int handle, int* x, int* y) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  // Either pointer may be null. After a full row x can be one past the last column, because the
  // wrap is still to come.
  if (x) *x = w->x;
  if (y) *y = w->y;
  return 0;
}

}  // namespace bramble
