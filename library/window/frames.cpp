// Frames, titles and boxes drawn into a window's own cells.
#include <cstring>
#include <string>

#include "window/screen_state.h"
#include "window/window_api.h"

namespace bramble {
namespace {

// The eight positions of a frame or box style, clockwise from the top-left corner.
std::array<std::uint8_t, 8> style_chars(const char* text, std::uint8_t missing) {
  std::array<std::uint8_t, 8> out;
  out.fill(missing);
  // The copy stops at the end of the text, so a style of "ab" sets positions 0 and 1 and leaves
  // the other six at `missing`. Characters after the eighth are ignored.
  for (int i = 0; i < 8 && text[i]; ++i) out[i] = static_cast<std::uint8_t>(text[i]);
  return out;
}

// A position for which at() gives null is skipped, so callers need no test of their own.
void set_char(Window& w, int col, int row, std::uint8_t ch, std::uint8_t attr) {
  if (Cell* c = w.at(col, row)) *c = byte_cell(ch, attr);
}

void draw_top_edge(Window& w, std::uint8_t ch, std::uint8_t attr) {
  for (int col = 1; col <= w.width - 2; ++col) set_char(w, col, 0, ch, attr);
}

}  // namespace

// Redraws the whole frame, the top edge included, so a title drawn there is lost and has to be
// drawn again afterwards, as place_window does.
int set_border(int handle, const char* frame) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (!frame || !w->framed) return W_INVALID_PARAMETER;
  w->border = std::string(frame);  // a copy first: frame may be this window's own string
  auto f = style_chars(w->border.c_str(), 0);
  std::uint8_t attr = w->scheme[2];
  int right = w->width - 1, bottom = w->height - 1;
  set_char(*w, 0, 0, f[0], attr);
  draw_top_edge(*w, f[1], attr);
  set_char(*w, right, 0, f[2], attr);
  for (int row = 1; row <= w->height - 2; ++row) {
    set_char(*w, 0, row, f[7], attr);
    set_char(*w, right, row, f[3], attr);
  }
  set_char(*w, 0, bottom, f[6], attr);
  for (int col = 1; col <= w->width - 2; ++col) set_char(*w, col, bottom, f[5], attr);
  set_char(*w, right, bottom, f[4], attr);
  // A hidden window still gets its new cells; they appear when it is next drawn.
  if (w->shown()) refresh_window(*w);
  return 0;
}

// The pointer refers to the window's own string, which the next set_border replaces.
const char* get_border(int handle) {
  Window* w = find_window(handle);
  if (!w || !w->framed) return nullptr;
  return w->border.c_str();
}

// The title is centred in the top edge and never reaches the corners. It is
// drawn, not kept: get_title goes on returning the title the window was defined with.
int set_title(int handle, const char* title) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (!w->framed || !title) return W_INVALID_PARAMETER;
  std::string text(title);
  auto f = style_chars(w->border.c_str(), 0);
  // Drawing the edge first removes an earlier title that may have been longer than this one.
  draw_top_edge(*w, f[1], w->scheme[2]);
  int n = static_cast<int>(text.size());
  // With width 20 and a title of 5 characters, start is 10 - 2 = 8 and the title fills columns 8
  // to 12.
  int start = w->width / 2 - n / 2;
  if (start < 1) start = 1;
  // A title too long for the edge is cut to width - 3 characters: with width 10 and 12 characters,
  // start becomes 1 and columns 1 to 7 are filled.
  int limit = start + n < w->width - 1 ? n : w->width - 3;
  for (int i = 0; i < limit && i < n && start + i <= w->width - 2; ++i)
    set_char(*w, start + i, 0, static_cast<std::uint8_t>(text[i]), w->scheme[3]);
  if (w->shown()) refresh_window(*w);
  return 0;
}

const char* get_title(int handle) {
  Window* w = find_window(handle);
  if (!w || !w->titled) return nullptr;
  return w->title.c_str();
}

int draw_box(int handle, int x1, int y1, int x2, int y2, int attr, const char* style) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (!style || x1 < 0 || x2 > w->client_right || y1 < 0 || y2 > w->client_bottom || x1 > x2 ||
      y1 > y2)
    return W_INVALID_PARAMETER;
  // Positions the style leaves out are drawn as spaces here, where set_border uses 0.
  auto s = style_chars(style, ' ');
  std::uint8_t a = static_cast<std::uint8_t>(attr);
  // The arguments count from the client area but set_char counts from the window's corner: with
  // client_left 1, an x1 of 0 is column 1.
  int l = w->client_left + x1, r = w->client_left + x2;
  int t = w->client_top + y1, b = w->client_top + y2;
  // The order decides what a flat box shows: when t equals b, the bottom corners and edge
  // overwrite the top ones, and a box of one cell ends as s[4].
  set_char(*w, l, t, s[0], a);
  for (int col = l + 1; col <= r - 1; ++col) set_char(*w, col, t, s[1], a);
  set_char(*w, r, t, s[2], a);
  for (int row = t + 1; row <= b - 1; ++row) {
    set_char(*w, l, row, s[7], a);
    set_char(*w, r, row, s[3], a);
  }
  set_char(*w, l, b, s[6], a);
  for (int col = l + 1; col <= r - 1; ++col) set_char(*w, col, b, s[5], a);
  set_char(*w, r, b, s[4], a);
  if (w->shown()) refresh_window(*w);
  return 0;
}

}  // namespace bramble
