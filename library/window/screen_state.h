// The window system's process-wide state: the screen, the window records and
// the helpers every window operation shares (lookup, put cell, refresh, repaint).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bramble.h"
#include "window/services.h"

namespace bramble {

constexpr Cell kFillChar = 0x20;
constexpr std::uint8_t kShadowAttr = 0x08;
constexpr std::uint32_t kShadowBit = 0x80000000u;
constexpr std::uint32_t kOwnerMask = 0x7FFFFFFFu;
constexpr int kSchemeEntries = 17;
constexpr int kSchemeSlots = 24;

// Options (low byte of the status word) and states (high byte).
constexpr std::uint16_t kNoScroll = 0x0001;
constexpr std::uint16_t kCursorHidden = 0x0002;
constexpr std::uint16_t kChild = 0x0040;
constexpr std::uint16_t kShadow = 0x0080;
constexpr std::uint16_t kActive = 0x0100;
constexpr std::uint16_t kShownState = 0x0200;
constexpr std::uint16_t kReleased = 0x0400;

using Scheme = std::array<std::uint8_t, kSchemeEntries>;

struct Rect {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool empty() const { return right < left || bottom < top; }
};

struct Window {
  int handle = 0;
  int parent = 0;
  int x = 0, y = 0;           // output position, client-relative
  int left = 0, top = 0;      // outer top-left corner in screen coordinates
  int width = 0, height = 0;  // outer size
  int client_left = 0, client_top = 0, client_right = 0, client_bottom = 0;
  Rect clip;
  std::uint8_t attr = 0x07;
  Scheme scheme{};
  int cursor_start = 0, cursor_end = 0;
  Cell fill = kFillChar;
  std::vector<Cell> cells;  // width x height, border included
  // Copies of the caller's strings, so a caller's buffer going away never matters.
  bool framed = false;
  std::string border;
  bool titled = false;
  std::string title;
  std::uint16_t status = 0;
  // Layout rule (WSETLAYOUT): for the left, top, right and bottom edge the anchor (start,
  // centre or end of the screen) and the distance to it.
  bool laid_out = false;
  std::array<int, 4> anchor{};
  std::array<int, 4> offset{};

  int right() const { return left + width - 1; }
  int bottom() const { return top + height - 1; }
  int last_col() const { return client_right - client_left; }  // client-relative
  int last_row() const { return client_bottom - client_top; }
  bool shown() const { return status & kShownState; }
  bool active() const { return status & kActive; }
  bool cursor_hidden() const { return status & kCursorHidden; }
  // A cell by outer-relative column and row; nullptr outside the window.
  Cell* at(int col, int row);
  Cell* client_at(int x, int y) {
    return in_client(x, y) ? at(client_left + x, client_top + y) : nullptr;
  }
  bool in_client(int x, int y) const {
    return x >= 0 && y >= 0 && x <= last_col() && y <= last_row();
  }
};

struct ScreenState {
  bool running = false;  // between the start and the restore of the screen
  int cols = 0, rows = 0;
  Cell* buffer = nullptr;            // the display's screen buffer, or private_buffer
  std::vector<Cell> private_buffer;  // used when the display gives no buffer
  bool private_in_use = false;
  std::vector<Cell> background;  // the display as found at start, in the start geometry
  int start_cols = 0, start_rows = 0;
  std::vector<std::uint32_t> map;                // owner handle per cell, bit 31 shadow
  std::vector<std::unique_ptr<Window>> windows;  // handle n is windows[n - 1]
  std::vector<int> stacking;                     // shown windows, bottom first
  std::vector<int> focus;                        // active windows, bottom first; back() is current
  bool frozen = false;
  bool cursor_enabled = true;
  bool scroll_enabled = true;
  int default_cursor_start = 6, default_cursor_end = 7;
  TextMode start_mode_record;
  CursorShape start_cursor_shape;
  int start_cursor_row = 0, start_cursor_col = 0;
  std::vector<Cell> stash;
  bool stashed = false;
  int start_mode = 0;
  std::array<Scheme, kSchemeSlots> schemes;
  // Following the display's size (WSETRESIZE).
  bool following = false;
  int min_cols = 0, min_rows = 0;
  void (*on_resize)(int cols, int rows) = nullptr;
  bool too_small = false;  // the display shows the size notice and nothing else
};

ScreenState& screen();
// Drops every window and the screen state; the services stay as installed.
void reset_window_system();

// A live, unreleased window by handle (0: the current window), or nullptr.
Window* find_window(int handle);
Window* current_window();

// Geometry of the live screen: empty before the start and after the restore.
bool on_screen(int x, int y);
Rect screen_rect();
Rect intersect(const Rect& a, const Rect& b);
Rect outer_rect(const Window& w);
Rect visible_rect(const Window& w);
std::size_t cell_index(int x, int y);  // x, y must be on the screen

// Takes the display's buffer when it gives one of the screen's size, else a private one
// that never reaches the display.
void attach_buffer();

// Shows count cells of the screen buffer from index first, unless frozen or too small.
void show_cells(std::size_t first, std::size_t count);
void show_whole_screen();
Cell darkened(Cell c);
// A cell of the background image for a screen position.
Cell background_cell(int x, int y);

// Puts one window cell on the screen at (x, y), if the window owns it there.
void put_cell(Window& w, int x, int y, Cell c);
void put_window_cell(Window& w, int col, int row);  // by outer-relative position
// Shows every cell the window owns, one show per run, then places the cursor.
void refresh_window(Window& w);
// Rebuilds n screen cells of row y from the map and shows them once.
void repaint_run(int x, int y, int n);
// Clears the map and gives it again to the shown windows, bottom first.
void rebuild_map();
// Calls fn(x, y) for each shadow cell of w that lies in its clip rectangle and on the screen.
template <typename Fn>
void for_each_shadow_cell(const Window& w, Fn fn) {
  Rect limit = intersect(w.clip, screen_rect());
  auto visit = [&](int x, int y) {
    if (x >= limit.left && x <= limit.right && y >= limit.top && y <= limit.bottom) fn(x, y);
  };
  for (int y = w.top + 1; y <= w.bottom(); ++y) {
    visit(w.right() + 1, y);
    visit(w.right() + 2, y);
  }
  for (int x = w.left + 2; x <= w.right() + 2; ++x) visit(x, w.bottom() + 1);
}

// Cursor helpers shared by the stacking and output operations.
void hide_hardware_cursor();
void place_cursor_if_shown(Window& w);  // when active and its cursor is not hidden

}  // namespace bramble
