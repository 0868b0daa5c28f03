// Starting the screen, putting back the screen found at start, and stashing the window picture.
#include <algorithm>
#include <array>

#include "window/screen_state.h"
#include "window/window_api.h"

namespace bramble {
namespace {

struct Geometry {
  int cols, rows;
  std::array<std::pair<int, int>, 5> resolutions;  // {0, 0} ends the list
};

// Text geometries of modes 2 to 11 with the pixel resolutions tried for each, in order.
constexpr std::array<Geometry, 10> kModes{{
    {80, 25, {{{720, 400}, {720, 350}, {640, 400}, {640, 350}, {640, 200}}}},
    {80, 28, {{{720, 400}, {640, 400}}}},
    {80, 30, {{{720, 480}, {640, 480}}}},
    {80, 33, {{{720, 480}, {640, 480}}}},
    {80, 43, {{{720, 350}, {640, 350}}}},
    {80, 50, {{{720, 400}, {640, 400}}}},
    {80, 60, {{{720, 480}, {640, 480}}}},
    {132, 25, {{{1056, 400}, {1056, 350}}}},
    {132, 43, {{{1056, 387}, {1056, 344}, {1056, 350}}}},
    {132, 50, {{{1056, 400}}}},
}};

// Asks the display for the geometry of a mode; returns the last refusal, or 0.
int switch_geometry(int mode, int cols, int rows) {
  TextMode wanted = display().query_mode();
  if (mode == 1) {
    wanted.cols = cols;
    wanted.rows = rows;
    return display().set_mode(wanted);
  }
  const Geometry& g = kModes[mode - 2];
  int result = 0;
  for (auto [h, v] : g.resolutions) {
    if (h == 0) break;
    wanted.cols = g.cols;
    wanted.rows = g.rows;
    wanted.hres = h;
    wanted.vres = v;
    result = display().set_mode(wanted);
    if (result == 0) break;
  }
  return result;
}

void fill_with_background(Cell* buffer, int cols, int rows) {
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x)
      buffer[static_cast<std::size_t>(y) * cols + x] = background_cell(x, y);
}

}  // namespace

void attach_buffer() {
  ScreenState& s = screen();
  std::size_t count = static_cast<std::size_t>(s.cols) * s.rows;
  TextMode now = display().query_mode();
  Cell* given = display().screen_buffer();
  if (given && now.cols == s.cols && now.rows == s.rows) {
    s.buffer = given;
    s.private_in_use = false;
    s.private_buffer = {};
  } else {
    s.private_buffer.assign(count, 0);
    s.buffer = s.private_buffer.data();
    s.private_in_use = true;
  }
}

int init_screen(int mode, int cols, int rows) {
  // Without a terminal the screen stays as it was (not started), and the caller decides.
  if (!take_display()) return W_NO_TERMINAL;
  ScreenState& s = screen();
  Display& d = display();
  d.resume();  // a display handed back by WHIDEWINIMAGE or WRESTORE is taken again
  s.start_mode = mode;
  s.start_mode_record = d.query_mode();
  s.start_cols = std::max(0, s.start_mode_record.cols);
  s.start_rows = std::max(0, s.start_mode_record.rows);
  s.start_cursor_shape = d.cursor_shape();
  s.default_cursor_start = s.start_cursor_shape.start;
  s.default_cursor_end = s.start_cursor_shape.end;
  d.cursor_position(s.start_cursor_row, s.start_cursor_col);
  s.background = d.read_screen();
  s.background.resize(static_cast<std::size_t>(s.start_cols) * s.start_rows, 0x0720);
  s.cols = s.start_cols;
  s.rows = s.start_rows;
  s.running = true;
  attach_buffer();

  int result = 0;
  if (mode >= 1 && mode <= 11) {
    // Kept before the switch: the display may replace its buffer when the geometry changes.
    std::size_t old_count = static_cast<std::size_t>(s.cols) * s.rows;
    std::vector<Cell> kept(s.buffer, s.buffer + old_count);
    result = switch_geometry(mode, cols, rows);
    TextMode now = d.query_mode();
    CursorShape shape = d.cursor_shape();
    s.default_cursor_start = shape.start;
    s.default_cursor_end = shape.end;
    s.cols = std::max(0, now.cols);
    s.rows = std::max(0, now.rows);
    attach_buffer();
    std::size_t count = static_cast<std::size_t>(s.cols) * s.rows;
    std::copy(kept.begin(), kept.begin() + std::min(old_count, count), s.buffer);
    for (std::size_t i = old_count; i < count; ++i) s.buffer[i] = 0x0720;
    show_whole_screen();
  }
  s.map.assign(static_cast<std::size_t>(s.cols) * s.rows, 0);
  hide_hardware_cursor();
  return result;
}

int hide_window_image(int save, int restore_mode) {
  ScreenState& s = screen();
  if (s.stashed || !s.running) return W_INVALID_PARAMETER;
  std::size_t count = static_cast<std::size_t>(s.cols) * s.rows;
  if (save) {
    try {
      s.stash.assign(s.buffer, s.buffer + count);
    } catch (const std::bad_alloc&) {
      s.stash = {};
      return W_INVALID_PARAMETER;
    }
    s.stashed = true;
  }
  Display& d = display();
  // Kept before any switch: the display may replace its buffer when the geometry changes.
  std::vector<Cell> windows_picture;
  if (restore_mode) {
    TextMode now = d.query_mode();
    const TextMode& start = s.start_mode_record;
    if (now.cols != start.cols || now.rows != start.rows || now.hres != start.hres ||
        now.vres != start.vres) {
      windows_picture.assign(s.buffer, s.buffer + count);
      s.buffer = nullptr;
      d.set_mode(start);
    }
  }
  d.set_cursor_shape(s.start_cursor_shape);
  d.set_cursor_position(s.start_cursor_row, s.start_cursor_col);

  TextMode now = d.query_mode();
  if (!s.buffer && now.cols == s.cols && now.rows == s.rows) {
    attach_buffer();
    if (s.private_in_use) std::copy(windows_picture.begin(), windows_picture.end(), s.buffer);
  } else if (!s.buffer) {
    // The display went back to another geometry: the windows keep working in a
    // private buffer of their own geometry, and the start image goes straight to the display.
    s.private_buffer = std::move(windows_picture);
    s.buffer = s.private_buffer.data();
    s.private_in_use = true;
    Cell* shown = d.screen_buffer();
    if (shown && !s.frozen) {
      fill_with_background(shown, now.cols, now.rows);
      d.show(shown, 0, static_cast<std::size_t>(now.cols) * now.rows * kShowBytesPerCell);
    }
    d.suspend();
    return 0;
  }
  fill_with_background(s.buffer, s.cols, s.rows);
  show_whole_screen();
  // A terminal cannot be read back: handing it back shows what it showed before the start.
  d.suspend();
  return 0;
}

int show_window_image() {
  ScreenState& s = screen();
  if (!s.stashed) return W_INVALID_PARAMETER;
  s.background = {};
  s.map = {};
  s.private_buffer = {};
  s.private_in_use = false;
  s.buffer = nullptr;
  int result = init_screen(s.start_mode, s.cols, s.rows);
  std::size_t count = std::min(s.stash.size(), static_cast<std::size_t>(s.cols) * s.rows);
  std::copy(s.stash.begin(), s.stash.begin() + count, s.buffer);
  // The windows shown before own their cells again at once, so output to them reaches the display.
  rebuild_map();
  show_whole_screen();
  s.stash = {};
  s.stashed = false;
  return result;
}

// The display shows what it showed before the start, whatever was frozen or stashed.
int restore_screen(int restore_mode) {
  ScreenState& s = screen();
  if (!s.running) return 0;
  end_live_size();
  s.frozen = false;
  s.stash = {};
  s.stashed = false;
  hide_window_image(0, restore_mode);
  s.private_buffer = {};
  s.private_in_use = false;
  s.background = {};
  s.map = {};
  s.buffer = nullptr;
  s.running = false;
  return 0;
}

// Asking must not take the terminal: a program may ask before deciding to start a screen.
int session_type() {
  if (Display* d = display_in_use()) return d->process_type();
  return terminal_process_type();
}

}  // namespace bramble
