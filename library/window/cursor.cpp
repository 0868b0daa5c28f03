// The hardware cursor: shown only in an active window, at its output position, never while frozen.
#include "window/screen_state.h"
#include "window/window_api.h"

namespace bramble {

void hide_hardware_cursor() {
  ScreenState& s = screen();
  // While the screen is frozen or not running, the display is left alone.
  if (s.frozen || !s.running) return;
  // Starts from the current shape so that only attr changes: -1 hides the cursor, and show_cursor
  // sets it back to 0.
  CursorShape shape = display().cursor_shape();
  shape.attr = -1;
  display().set_cursor_shape(shape);
}

void place_cursor_if_shown(Window& w) {
  // The hidden test must come before the call, because show_cursor clears the hidden flag.
  if (w.active() && !w.cursor_hidden()) show_cursor(w.handle);
}

int show_cursor(int handle) {
  ScreenState& s = screen();
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  // The flag is cleared even if the cursor cannot appear now, so the wish is kept for when the
  // window is active and the screen runs unfrozen.
  w->status &= ~kCursorHidden;
  if (s.cursor_enabled && w->active() && !s.frozen && s.running) {
    // Row comes first, then column. Each adds the window's corner, the client area's offset and
    // the output position: top 5, client_top 1 and y 2 give row 8.
    display().set_cursor_position(w->top + w->client_top + w->y, w->left + w->client_left + w->x);
    CursorShape shape;
    shape.start = w->cursor_start;
    shape.end = w->cursor_end;
    shape.width = 0;
    shape.attr = 0;
    display().set_cursor_shape(shape);
  }
  return 0;
}

int hide_cursor(int handle) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  w->status |= kCursorHidden;
  // An inactive window only records the flag, since the hardware cursor belongs to the active one.
  if (w->active()) hide_hardware_cursor();
  return 0;
}

int get_cursor(int handle, int* start, int* end) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (!start || !end) return W_INVALID_PARAMETER;
  *start = w->cursor_start;
  *end = w->cursor_end;
  return 0;
}

int set_cursor(int handle, int start, int end) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  w->cursor_start = start;
  w->cursor_end = end;
  // The new shape is stored in any case, but a hidden cursor must not be shown by a mere change of
  // shape.
  if (!w->cursor_hidden()) show_cursor(w->handle);
  return 0;
}

int enable_cursor() {
  // Must be set before show_cursor, which tests it.
  screen().cursor_enabled = true;
  Window* w = current_window();
  if (w && !w->cursor_hidden()) show_cursor(w->handle);
  return 0;
}

int disable_cursor() {
  // The windows' own hidden flags stay untouched, so enable_cursor can bring back the cursor of a
  // current window that had not hidden it.
  screen().cursor_enabled = false;
  hide_hardware_cursor();
  return 0;
}

namespace {
// One step of the output position inside the client area, then the cursor follows.
int step_cursor(int handle, int dx, int dy) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  int x = w->x + dx, y = w->y + dy;
  // A step past an edge is dropped without wrapping or scrolling: at x 0 a step left stays at 0,
  // and the call still returns 0.
  if (dx < 0 && w->x > 0) w->x = x;
  if (dx > 0 && w->x < w->last_col()) w->x = x;
  if (dy < 0 && w->y > 0) w->y = y;
  if (dy > 0 && w->y < w->last_row()) w->y = y;
  place_cursor_if_shown(*w);
  return 0;
}
}  // namespace

int cursor_up(int handle) {
  return step_cursor(handle, 0, -1);
}
int cursor_down(int handle) {
  return step_cursor(handle, 0, 1);
}
int cursor_left(int handle) {
  return step_cursor(handle, -1, 0);
}
int cursor_right(int handle) {
  return step_cursor(handle, 1, 0);
}

}  // namespace bramble
