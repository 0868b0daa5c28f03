// Following the display's size: layout rules of windows, laying the screen out again when the
// display changes size, and the notice shown while it is too small.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "window/screen_state.h"
#include "window/window_api.h"

namespace bramble {
namespace {

// The anchors of a layout rule (WLAYOUT_START, WLAYOUT_CENTRE, WLAYOUT_END).
constexpr int kStart = 0;
constexpr int kCentre = 1;
constexpr int kEnd = 2;
constexpr long kMaxCells = 32767;

std::vector<void (*)()>& relay_listeners() {
  static std::vector<void (*)()> listeners;
  return listeners;
}

int anchor_base(int anchor, int size) {
  return anchor == kCentre ? size / 2 : anchor == kEnd ? size : 0;
}

// The edge [low, high] moved onto [0, size - 1]: shifted in, and cut when longer.
void keep_inside(int& low, int& high, int size) {
  if (high - low + 1 >= size) {
    low = 0;
    high = size - 1;
  } else if (low < 0) {
    high -= low;
    low = 0;
  } else if (high >= size) {
    low -= high - (size - 1);
    high = size - 1;
  }
}

Rect ruled_rect(const Window& w, int cols, int rows) {
  const int size[4] = {cols, rows, cols, rows};
  int edge[4];
  for (int i = 0; i < 4; ++i) edge[i] = anchor_base(w.anchor[i], size[i]) + w.offset[i];
  Rect r{edge[0], edge[1], std::max(edge[0], edge[2]), std::max(edge[1], edge[3])};
  keep_inside(r.left, r.right, cols);
  keep_inside(r.top, r.bottom, rows);
  // A window holds at most 32767 cells: a very large screen gets fewer rows of it.
  r.right = std::min(r.right, r.left + static_cast<int>(kMaxCells) - 1);
  const long width = r.right - r.left + 1;
  if (width * (r.bottom - r.top + 1) > kMaxCells)
    r.bottom = r.top + static_cast<int>(kMaxCells / width) - 1;
  return r;
}

// Gives a window a new outer rectangle. A new size keeps the client cells that still fit,
// blanks the rest in scheme colour 0 and draws the frame and title again.
void place_window(Window& w, const Rect& r) {
  const int width = r.right - r.left + 1;
  const int height = r.bottom - r.top + 1;
  w.left = r.left;
  w.top = r.top;
  if (width == w.width && height == w.height) return;
  Window old = w;
  const int inset = w.framed ? 1 : 0;
  w.width = width;
  w.height = height;
  w.client_right = width - 1 - inset;
  w.client_bottom = height - 1 - inset;
  w.cells.assign(static_cast<std::size_t>(width) * height, byte_cell(kFillChar, w.scheme[0]));
  for (int y = 0; y <= std::min(old.last_row(), w.last_row()); ++y)
    for (int x = 0; x <= std::min(old.last_col(), w.last_col()); ++x)
      *w.client_at(x, y) = *old.client_at(x, y);
  w.x = std::clamp(w.x, 0, std::max(0, w.last_col()));
  w.y = std::clamp(w.y, 0, std::max(0, w.last_row()));
  if (w.framed) {
    set_border(w.handle, w.border.c_str());
    if (w.titled) set_title(w.handle, w.title.c_str());
  }
}

Rect client_rect(const Window& w) {
  return Rect{w.left + w.client_left, w.top + w.client_top, w.left + w.client_right,
              w.top + w.client_bottom};
}

// Every window for a screen of cols x rows: ruled ones by their rule, children with their
// parent (parents are always defined before their children).
void relay_windows(int cols, int rows) {
  ScreenState& s = screen();
  const Rect whole{0, 0, cols - 1, rows - 1};
  std::vector<std::pair<int, int>> moved(s.windows.size() + 1, {0, 0});
  for (auto& record : s.windows) {
    Window& w = *record;
    if (w.status & kReleased) continue;
    const int left = w.left, top = w.top;
    if (w.parent != 0) {
      const Window* parent = find_window(w.parent);
      if (parent != nullptr) {
        auto [dx, dy] = moved[static_cast<std::size_t>(parent->handle)];
        w.left += dx;
        w.top += dy;
        w.clip = client_rect(*parent);
      }
    } else {
      w.clip = whole;
      if (w.laid_out) place_window(w, ruled_rect(w, cols, rows));
    }
    moved[static_cast<std::size_t>(w.handle)] = {w.left - left, w.top - top};
  }
}

// Fills the screen buffer from the windows and the background, and shows it unless frozen.
void repaint_screen() {
  ScreenState& s = screen();
  for (int y = 0; y < s.rows; ++y) repaint_run(0, y, s.cols);
}

void show_size_notice(int cols, int rows) {
  ScreenState& s = screen();
  char text[96];
  std::snprintf(text, sizeof text, "Terminal too small: %dx%d, needs %dx%d", cols, rows, s.min_cols,
                s.min_rows);
  display().show_notice(text);
}

// Lays the screen out for a display of cols x rows.
void apply_display_size(int cols, int rows, bool call_back) {
  ScreenState& s = screen();
  const bool too_small = cols < s.min_cols || rows < s.min_rows;
  const int new_cols = std::max(cols, s.min_cols);
  const int new_rows = std::max(rows, s.min_rows);
  // The notice goes up before anything is drawn for the new size and comes down after.
  if (too_small) {
    s.too_small = true;
    show_size_notice(cols, rows);
  }
  if (new_cols != s.cols || new_rows != s.rows) {
    const bool froze = freeze_screen() == 0;
    s.cols = new_cols;
    s.rows = new_rows;
    display().set_layout(new_cols, new_rows);
    // A terminal cannot be read back: what shows where no window is, is blank.
    s.start_cols = new_cols;
    s.start_rows = new_rows;
    s.background.assign(static_cast<std::size_t>(new_cols) * new_rows, 0x0720);
    attach_buffer();
    s.map.assign(static_cast<std::size_t>(new_cols) * new_rows, 0);
    relay_windows(new_cols, new_rows);
    rebuild_map();
    for (void (*listener)() : relay_listeners()) listener();
    if (call_back && s.on_resize) s.on_resize(new_cols, new_rows);
    repaint_screen();
    if (froze) unfreeze_screen();
  }
  if (!too_small && s.too_small) {
    s.too_small = false;
    display().show_notice(nullptr);
    show_whole_screen();
  }
  if (Window* current = current_window()) {
    place_cursor_if_shown(*current);
  }
}

}  // namespace

int set_live_size(int min_cols, int min_rows, void (*func)(int cols, int rows)) {
  ScreenState& s = screen();
  if (!s.running || min_cols < 0 || min_rows < 0) return W_INVALID_PARAMETER;
  s.following = true;
  s.min_cols = min_cols;
  s.min_rows = min_rows;
  s.on_resize = func;
  int cols = s.cols;
  int rows = s.rows;
  if (!display().take_resize(cols, rows)) {
    TextMode mode = display().query_mode();
    cols = mode.cols;
    rows = mode.rows;
  }
  apply_display_size(cols, rows, false);
  return 0;
}

int set_window_layout(int handle, int left, int top, int right, int bottom) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  const int anchors[4] = {left, top, right, bottom};
  if (w->parent != 0) return W_INVALID_PARAMETER;
  for (int anchor : anchors)
    if (anchor < kStart || anchor > kEnd) return W_INVALID_PARAMETER;
  const ScreenState& s = screen();
  const int edges[4] = {w->left, w->top, w->right(), w->bottom()};
  const int size[4] = {s.cols, s.rows, s.cols, s.rows};
  for (int i = 0; i < 4; ++i) {
    w->anchor[i] = anchors[i];
    w->offset[i] = edges[i] - anchor_base(anchors[i], size[i]);
  }
  w->laid_out = true;
  return 0;
}

bool follow_display_size() {
  ScreenState& s = screen();
  if (!s.following || !s.running) return false;
  int cols = 0;
  int rows = 0;
  if (!display().take_resize(cols, rows)) return false;
  apply_display_size(cols, rows, true);
  return true;
}

bool screen_too_small() {
  return screen().too_small;
}

void end_live_size() {
  ScreenState& s = screen();
  if (s.too_small) display().show_notice(nullptr);
  s.too_small = false;
  s.following = false;
  s.on_resize = nullptr;
}

void add_relay_listener(void (*listener)()) {
  auto& listeners = relay_listeners();
  if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
    listeners.push_back(listener);
}

}  // namespace bramble
