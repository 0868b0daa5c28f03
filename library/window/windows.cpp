// Defining, stacking, showing, hiding, moving and releasing windows, and freezing the screen.
#include <algorithm>
#include <new>

#include "window/screen_state.h"
#include "window/window_api.h"

namespace bramble {
namespace {

// Keeps the window records and two orders of handles, stacking for what is shown and focus for
// what is active, and copies window cells into the shared screen buffer. Showing a window raises
// it, paints its cells and enters its handle in the map; hiding takes it out of the stacking,
// rebuilds the map and repaints the area it covered. Activating adds focus and the cursor to
// showing, and releasing deactivates first, then leaves the record for a later define_window.
// Moving a shown window is a hide and a show within a freeze.
constexpr int kMaxCells = 32767;

// Removes a handle from an order; the places above it move down by one.
bool remove_from(std::vector<int>& order, int handle) {
  auto it = std::find(order.begin(), order.end(), handle);
  if (it == order.end()) return false;
  order.erase(it);
  return true;
}

void raise_to_top(std::vector<int>& order, int handle) {
  // Removing first keeps a handle from standing in the order twice; a handle not yet in it is
  // simply appended. The back of the vector is the top.
  remove_from(order, handle);
  order.push_back(handle);
}

// The first released record, else a new one at the end of the list.
Window* obtain_record() {
  ScreenState& s = screen();
  for (auto& w : s.windows)
    if (w->status == kReleased) return w.get();
  auto record = std::make_unique<Window>();
  // Handles are the index plus one, so 0 never names a record, and a reused record keeps its
  // handle. The unique_ptr keeps Window pointers valid while the vector grows.
  record->handle = static_cast<int>(s.windows.size()) + 1;
  s.windows.push_back(std::move(record));
  return s.windows.back().get();
}

int clamp16(long v) {
  return static_cast<int>(std::clamp(v, -32768L, 32767L));
}

}  // namespace

int define_window(int x1, int y1, int x2, int y2, int scheme, int flags, const char* border,
                  const char* title, int parent) {
  ScreenState& s = screen();
  if (x2 < x1) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Widened before the subtraction so that extreme corners don't overflow int. Both corners belong
  // to the window: columns 0 to 79 give a width of 80.
  long width = static_cast<long>(x2) - x1 + 1;
  long height = static_cast<long>(y2) - y1 + 1;
  // 200 by 163 is 32600 cells and fits; 200 by 164 is 32800 and returns 0, the failure value here.
  if (width * height > kMaxCells) return 0;
  if (scheme < 0 || scheme >= kSchemeSlots) return 0;

  Window* w = obtain_record();
  w->status = kReleased;  // stays released, and reusable, until it is filled
  try {
    w->cells.assign(static_cast<std::size_t>(width * height), 0);
  } catch (const std::bad_alloc&) {
    w->cells = {};
    return 0;
  }

  Rect clip = screen_rect();
  // Until the screen runs, the bounds come from the stored size: 80 by 25 gives columns 0 to 79
  // and rows 0 to 24.
  if (!s.running) clip = Rect{0, 0, s.cols - 1, s.rows - 1};
  int parent_handle = 0;
  if (flags & kChild) {
    // When the parent isn't found, the window is placed on the screen with parent 0 rather than
    // refused.
    if (Window* p = find_window(parent)) {
      parent_handle = p->handle;
      // Client edges count from the parent's own corner: a parent at column 10 with client_left 1
      // puts the child's x1 = 0 at column 11.
      clip = Rect{p->left + p->client_left, p->top + p->client_top, p->left + p->client_right,
                  p->top + p->client_bottom};
    }
  }
  w->parent = parent_handle;
  w->clip = clip;
  w->status = static_cast<std::uint16_t>(flags & 0xFF);
  w->laid_out = false;
  w->framed = border != nullptr;
  w->border = border ? border : "";
  w->titled = title != nullptr;
  w->title = title ? title : "";
  w->width = static_cast<int>(width);
  w->height = static_cast<int>(height);
  w->left = clamp16(static_cast<long>(x1) + clip.left);
  w->top = clamp16(static_cast<long>(y1) + clip.top);
  w->x = w->y = 0;
  w->client_left = w->client_top = 0;
  w->client_right = w->width - 1;
  w->client_bottom = w->height - 1;
  w->cursor_start = s.default_cursor_start;
  w->cursor_end = s.default_cursor_end;
  // The frame takes one cell on each side: a framed window of 80 by 25 has client columns 1 to 78
  // and rows 1 to 23.
  if (w->framed) {
    w->client_left = w->client_top = 1;
    --w->client_right;
    --w->client_bottom;
  }
  w->scheme = s.schemes[scheme];
  w->attr = w->scheme[0];
  w->fill = kFillChar;
  std::fill(w->cells.begin(), w->cells.end(), byte_cell(kFillChar, w->attr));
  if (w->framed) {
    set_border(w->handle, w->border.c_str());
    // Without a frame the title is only stored in the record.
    if (w->titled) set_title(w->handle, w->title.c_str());
  }
  return w->handle;
}

int show_window(int handle) {
  ScreenState& s = screen();
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  raise_to_top(s.stacking, w->handle);
  Rect r = visible_rect(*w);
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      std::size_t i = cell_index(x, y);
      s.buffer[i] = *w->at(x - w->left, y - w->top);
      // The map names the window that owns each screen cell; the shadow below adds a bit to the
      // entry and leaves the owner in place.
      s.map[i] = static_cast<std::uint32_t>(w->handle);
    }
    show_cells(cell_index(r.left, y), r.right - r.left + 1);
  }
  if (w->status & kShadow) {
    // Shown as runs: two cells per row at the right, one run below.
    int run_y = -1, run_x = 0, run_n = 0;
    auto flush = [&] {
      if (run_n) show_cells(cell_index(run_x, run_y), run_n);
      run_n = 0;
    };
    for_each_shadow_cell(*w, [&](int x, int y) {
      std::size_t i = cell_index(x, y);
      s.buffer[i] = darkened(s.buffer[i]);
      s.map[i] |= kShadowBit;
      // A run ends at a new row or a gap: after (40,5) and (41,5), the cell (40,6) shows the first
      // two and starts a new run.
      if (run_n && (y != run_y || x != run_x + run_n)) flush();
      if (!run_n) run_x = x, run_y = y;
      ++run_n;
    });
    flush();
  }
  w->status |= kShownState;
  place_cursor_if_shown(*w);
  return 0;
}

int hide_window(int handle) {
  ScreenState& s = screen();
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (!w->shown()) return 0;
  // The window must leave the stacking before the map is rebuilt, and the repaints come after
  // both, so that they no longer find it there.
  remove_from(s.stacking, w->handle);
  rebuild_map();
  w->status &= ~kShownState;
  if (w->status & kShadow) {
    // For a window at column 10, row 5, of 20 by 4 cells, this repaints columns 30 and 31 of rows
    // 6 to 8, then columns 12 to 31 of row 9.
    for (int y = w->top + 1; y <= w->bottom(); ++y) repaint_run(w->right() + 1, y, 2);
    repaint_run(w->left + 2, w->bottom() + 1, w->width);
  }
  for (int y = w->top; y <= w->bottom(); ++y) repaint_run(w->left, y, w->width);
  hide_hardware_cursor();
  return 0;
}

int activate_window(int handle) {
  ScreenState& s = screen();
  // Handle 0 is passed on to show_window without touching the focus order here.
  if (handle == 0) return show_window(0);
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  raise_to_top(s.focus, w->handle);
  w->status |= kActive;
  show_window(w->handle);
  if (!w->cursor_hidden())
    show_cursor(w->handle);
  else
    hide_hardware_cursor();
  return 0;
}

int deactivate_window(int handle) {
  ScreenState& s = screen();
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (w->shown()) hide_window(w->handle);
  if (w->active()) {
    remove_from(s.focus, w->handle);
    w->status &= ~kActive;
    // The window below becomes current; it is neither raised nor redrawn.
    Window* now = current_window();
    if (now && !now->cursor_hidden())
      place_cursor_if_shown(*now);
    else
      hide_hardware_cursor();
  }
  return 0;
}

int release_window(int handle) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  // Comes first, while the record still holds the place, size and status that hiding needs.
  deactivate_window(w->handle);
  w->cells = {};
  w->border = {};
  w->title = {};
  w->framed = w->titled = false;
  // obtain_record may now hand this record out again, so the same handle can later name a
  // different window.
  w->status = kReleased;
  return 0;
}

int move_window(int handle, int dx, int dy) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  bool was_shown = w->shown();
  if (was_shown) {
    freeze_screen();  // fails harmlessly when already frozen; the unfreeze below still releases
    hide_window(w->handle);
  }
  w->left = clamp16(static_cast<long>(w->left) + dx);
  w->top = clamp16(static_cast<long>(w->top) + dy);
  // A layout rule keeps the window where it was moved to.
  w->offset[0] += dx;
  w->offset[1] += dy;
  w->offset[2] += dx;
  w->offset[3] += dy;
  // Showing raises, so a moved window ends on top of the stacking. One that was hidden only gets
  // its new place.
  if (was_shown) {
    show_window(w->handle);
    unfreeze_screen();
  }
  return 0;
}

int freeze_screen() {
  ScreenState& s = screen();
  // Freezing doesn't nest: a second call fails, and a single unfreeze releases the screen.
  if (s.frozen) return W_INVALID_PARAMETER;
  s.frozen = true;
  return 0;
}

int unfreeze_screen() {
  ScreenState& s = screen();
  if (!s.frozen) return W_INVALID_PARAMETER;
  s.frozen = false;
  show_whole_screen();
  return 0;
}

int window_status(int handle) {
  Window* w = find_window(handle);
  return w ? w->status : W_INVALID_HANDLE;
}

int window_size(int handle, int* width, int* height) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  // The client area, not the outer size: a framed window 80 wide reports 78. A null pointer skips
  // that value.
  if (width) *width = w->client_right - w->client_left + 1;
  if (height) *height = w->client_bottom - w->client_top + 1;
  return 0;
}

int window_location(int handle, int* left, int* top) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (left) *left = w->left;
  if (top) *top = w->top;
  return 0;
}

}  // namespace bramble
