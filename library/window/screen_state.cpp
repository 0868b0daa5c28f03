// The screen state, window lookup, and the cell, run and map helpers shared by every operation.
#include "window/screen_state.h"

#include <algorithm>

#include "window/window_api.h"

namespace bramble {
namespace {

// Every slot starts as 0x07 throughout, and set() then overwrites the first nine entries of the
// slots it is given. Entries 9 to 16 of those slots, and the whole of slots 10 to 23, stay 0x07.
std::array<Scheme, kSchemeSlots> default_schemes() {
  std::array<Scheme, kSchemeSlots> s;
  auto set = [&](int slot, std::array<std::uint8_t, 9> head) {
    s[slot].fill(0x07);
    std::copy(head.begin(), head.end(), s[slot].begin());
  };
  for (int slot = 0; slot < kSchemeSlots; ++slot) s[slot].fill(0x07);
  set(0, {0x1E, 0x71, 0x1F, 0x1F, 0x3F, 0x14, 0x74, 0x07, 0x07});
  set(1, {0x70, 0x2F, 0x7F, 0x7F, 0x7F, 0x74, 0x24, 0x78, 0x07});
  set(2, {0x70, 0x20, 0x70, 0x70, 0x74, 0x74, 0x24, 0x07, 0x07});
  set(3, {0x1F, 0x17, 0x1F, 0x1F, 0x7F, 0x74, 0x24, 0x07, 0x07});
  set(4, {0x70, 0x20, 0x70, 0x70, 0x78, 0x74, 0x24, 0x78, 0x08});
  set(5, {0x70, 0x30, 0x7E, 0x7E, 0x7F, 0x74, 0x24, 0x07, 0x07});
  for (int slot : {6, 8, 9}) set(slot, {0x1E, 0x71, 0x1F, 0x1F, 0x3F, 0x74, 0x24, 0x07, 0x07});
  set(7, {0x07, 0x8F, 0x0F, 0x0F, 0x1F, 0x74, 0x24, 0x07, 0x07});
  return s;
}

ScreenState make_state() {
  ScreenState s;
  s.schemes = default_schemes();
  return s;
}

ScreenState& state_storage() {
  static ScreenState state = make_state();
  return state;
}

}  // namespace

ScreenState& screen() {
  return state_storage();
}

// Assigns into the same static object, so references obtained from screen() stay valid. Window
// pointers do not, because the old records are destroyed with the old state.
void reset_window_system() {
  state_storage() = make_state();
}

// Cells are stored row by row over the outer width: with width 10, column 3 of row 2 is cells[23].
Cell* Window::at(int col, int row) {
  if (col < 0 || row < 0 || col >= width || row >= height) return nullptr;
  return &cells[static_cast<std::size_t>(row) * width + col];
}

// The focus list must hold real handles. A 0 in it would make find_window() call back here without
// end.
Window* current_window() {
  ScreenState& s = screen();
  if (s.focus.empty()) return nullptr;
  return find_window(s.focus.back());
}

Window* find_window(int handle) {
  ScreenState& s = screen();
  if (handle == 0) return current_window();
  // Handles start at 1, so a handle equal to the size is still valid and names the last record.
  if (handle < 0 || static_cast<std::size_t>(handle) > s.windows.size()) return nullptr;
  Window* w = s.windows[handle - 1].get();
  // A released record has no cells: calls with its handle are refused until it is reused.
  if (w->status & kReleased) return nullptr;
  return w;
}

bool on_screen(int x, int y) {
  const ScreenState& s = screen();
  return s.running && x >= 0 && y >= 0 && x < s.cols && y < s.rows;
}

Rect screen_rect() {
  const ScreenState& s = screen();
  if (!s.running) return Rect{};
  return Rect{0, 0, s.cols - 1, s.rows - 1};
}

// Rectangles that do not meet give an empty result: columns 0-4 and 10-14 yield left 10, right 4,
// and loops over it run zero times.
Rect intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

Rect outer_rect(const Window& w) {
  return Rect{w.left, w.top, w.right(), w.bottom()};
}

Rect visible_rect(const Window& w) {
  return intersect(intersect(outer_rect(w), w.clip), screen_rect());
}

std::size_t cell_index(int x, int y) {
  return static_cast<std::size_t>(y) * screen().cols + x;
}

void show_cells(std::size_t first, std::size_t count) {
  ScreenState& s = screen();
  // Callers write the buffer before this test, so cells held back here are already in place for a
  // later show_whole_screen().
  if (s.frozen || s.too_small || !s.running || s.private_in_use || count == 0) return;
  display().show(s.buffer, first * kShowBytesPerCell, count * kShowBytesPerCell);
}

void show_whole_screen() {
  ScreenState& s = screen();
  show_cells(0, static_cast<std::size_t>(s.cols) * s.rows);
}

Cell darkened(Cell c) {
  return with_attr(c, kShadowAttr);
}

// Where the geometry changed since the start, the image keeps its own layout:
// a position inside the start geometry shows the same row and column, any
// other shows a blank.
Cell background_cell(int x, int y) {
  const ScreenState& s = screen();
  if (x < 0 || y < 0 || x >= s.start_cols || y >= s.start_rows) return 0x0720;
  // The stride is the start width, not the present one. With 80 columns at the start and 100 now,
  // (5, 1) reads image index 85, while its screen index is 105.
  std::size_t i = static_cast<std::size_t>(y) * s.start_cols + x;
  return i < s.background.size() ? s.background[i] : 0x0720;
}

void put_cell(Window& w, int x, int y, Cell c) {
  if (!on_screen(x, y)) return;
  ScreenState& s = screen();
  std::size_t i = cell_index(x, y);
  std::uint32_t entry = s.map[i];
  if ((entry & kOwnerMask) != static_cast<std::uint32_t>(w.handle)) return;
  // Only the screen buffer gets the shadow attribute. The window's own cell keeps its colours for
  // when the shadow moves away.
  s.buffer[i] = entry & kShadowBit ? darkened(c) : c;
  show_cells(i, 1);
}

void put_window_cell(Window& w, int col, int row) {
  if (!w.shown()) return;
  Cell* c = w.at(col, row);
  if (c) put_cell(w, w.left + col, w.top + row, *c);
}

void refresh_window(Window& w) {
  ScreenState& s = screen();
  // The clip rectangle is not needed here, since rebuild_map() gives the window no cells outside
  // it and the owner test skips them.
  Rect r = intersect(outer_rect(w), screen_rect());
  for (int y = r.top; y <= r.bottom; ++y) {
    int run_start = -1;
    // Ends the open run before end_x and shows it in one call. If the window owns columns 3, 4 and
    // 7, flush(5) shows two cells from 3, and column 7 starts a new run.
    auto flush = [&](int end_x) {
      if (run_start >= 0) show_cells(cell_index(run_start, y), end_x - run_start);
      run_start = -1;
    };
    for (int x = r.left; x <= r.right; ++x) {
      std::size_t i = cell_index(x, y);
      std::uint32_t entry = s.map[i];
      if ((entry & kOwnerMask) != static_cast<std::uint32_t>(w.handle)) {
        flush(x);
        continue;
      }
      Cell c = *w.at(x - w.left, y - w.top);
      s.buffer[i] = entry & kShadowBit ? darkened(c) : c;
      if (run_start < 0) run_start = x;
    }
    // A run that reaches the right edge meets no foreign cell to end it.
    flush(r.right + 1);
  }
  place_cursor_if_shown(w);
}

void repaint_run(int x, int y, int n) {
  ScreenState& s = screen();
  Rect limit = screen_rect();
  // Before the start the limit is empty (top 0, bottom -1), so every row is turned away here.
  if (y < limit.top || y > limit.bottom) return;
  int first = std::max(x, limit.left);
  // On 80 columns, x = 78 with n = 5 is cut to columns 78 and 79.
  int last = std::min(x + n - 1, limit.right);
  if (last < first) return;
  for (int col = first; col <= last; ++col) {
    std::size_t i = cell_index(col, y);
    std::uint32_t entry = s.map[i];
    Cell c = background_cell(col, y);
    int owner_handle = static_cast<int>(entry & kOwnerMask);
    // Owner 0 means no window. It must not reach find_window(), which would take it as the current
    // window.
    if (Window* owner = owner_handle ? find_window(owner_handle) : nullptr) {
      if (Cell* wc = owner->at(col - owner->left, y - owner->top)) c = *wc;
    }
    s.buffer[i] = entry & kShadowBit ? darkened(c) : c;
  }
  show_cells(cell_index(first, y), last - first + 1);
}

// Changes ownership only. The buffer and the display keep their old content until the affected
// cells are repainted.
void rebuild_map() {
  ScreenState& s = screen();
  std::fill(s.map.begin(), s.map.end(), 0);
  if (!s.running) return;
  // Bottom-first order matters: a higher window overwrites the whole entry, dropping both the
  // lower owner and any shadow cast there. A shadow only sets the top bit, so window 1's cell
  // under a shadow reads 0x80000001 and still belongs to window 1.
  for (int handle : s.stacking) {
    Window* w = find_window(handle);
    if (!w) continue;
    Rect r = visible_rect(*w);
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) s.map[cell_index(x, y)] = handle;
    if (w->status & kShadow)
      for_each_shadow_cell(*w, [&](int x, int y) { s.map[cell_index(x, y)] |= kShadowBit; });
  }
}

int screen_cols() {
  return screen().cols;
}
int screen_rows() {
  return screen().rows;
}

}  // namespace bramble
