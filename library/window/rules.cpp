// Horizontal and vertical rules that join frames and each other through junction tables.
#include <string_view>

#include "window/screen_state.h"
#include "window/window_api.h"

namespace bramble {
namespace {

// Code page 437 byte of a box-drawing character.
constexpr std::uint8_t cp437(char32_t c) {
  constexpr char32_t box[] = {U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝',
                              U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞',
                              U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧', U'╨',
                              U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌'};
  for (std::uint8_t i = 0; i < sizeof box / sizeof box[0]; ++i)
    if (box[i] == c) return static_cast<std::uint8_t>(0xB3 + i);
  return 0;
}

// Junction tables: pairs of (found, replacement), read as written, "│├" meaning │ becomes ├.
using Table = std::u32string_view;

// clang-format off
// Horizontal rules: the cell left of each rule cell, and the cells covered plus the one after.
constexpr Table kSingleLeft    = U"│├ ┤┼ ╡╪ ╢╫ ╖╥ ╕╤ ╣╬ ║╟ ╗╦ ╝╩ ╜╨ ╛╧ ┐┬ ┘┴";
constexpr Table kSingleCovered = U"│┤ ║╢ └┴ ├┼ ╞╪ ╟╫ ╚╩ ╔╦ ╠╬ ╙╨ ╘╧ ╒╤ ╓╥ ┌┬";
constexpr Table kDoubleLeft    = U"│╞ ┤┼ ╡╪ ╢╫ ╖╥ ╕╤ ╣╬ ║╠ ╗╦ ╝╩ ╜╨ ╛╧ ┐┬ ┘┴";
constexpr Table kDoubleCovered = U"│╡ ║╣ └┴ ├┼ ╞╪ ╟╫ ╚╩ ╔╦ ╠╬ ╙╨ ╘╧ ╒╤ ╓╥ ┌┬";
// Vertical rules: the cell above each rule cell, and the cells covered plus the one below.
constexpr Table kSingleAbove   = U"╝╣ ╜╢ └├ ┴┼ ─┬ ╚╠ ╩╬ ═╤ ╧╪ ╨╫ ╙╟ ╘╞ ┘┤";
constexpr Table kSingleBelow   = U"╖╢ ╕╡ ╗╣ ┐┤ ┬┼ ─┴ ╔╠ ╦╬ ═╧ ╤╪ ╥╫ ╒╞ ╓╟ ┌├";
constexpr Table kDoubleAbove   = U"╝╣ ╜╢ └├ ┴┼ ─╥ ╚╠ ╩╬ ═╦ ╧╪ ╨╫ ╙╟ ╘╞ ┘┤";
constexpr Table kDoubleBelow   = U"╖╢ ╕╡ ╗╣ ┐┤ ┬┼ ─╨ ╔╠ ╦╬ ═╩ ╤╪ ╥╫ ╒╞ ╓╟ ┌├";
// clang-format on

bool lookup(Table table, std::uint8_t ch, std::uint8_t& replacement) {
  for (std::size_t i = 0; i + 1 < table.size(); i += 3)
    if (cp437(table[i]) == ch) {
      replacement = cp437(table[i + 1]);
      return true;
    }
  return false;
}

// A neighbour or end cell changes only when the table knows its character; its attribute stays.
void join(Window& w, int col, int row, Table table) {
  Cell* c = w.at(col, row);
  std::uint8_t replacement;
  if (!c || holds_character(*c) || !lookup(table, *c & 0xFF, replacement)) return;
  *c = byte_cell(replacement, cell_attr(*c));
  put_window_cell(w, col, row);
}

// A covered cell becomes its junction, or the plain rule character, in the current attribute.
void cover(Window& w, int col, int row, std::uint8_t rule, Table table) {
  Cell* c = w.at(col, row);
  if (!c) return;
  std::uint8_t ch = rule;
  if (!holds_character(*c)) lookup(table, *c & 0xFF, ch);
  *c = byte_cell(ch, w.attr);
  put_window_cell(w, col, row);
}

void run_horizontal(Window& w, int x, int y, int length, std::uint8_t rule, Table left,
                    Table covered) {
  int row = w.client_top + y;
  int cx = x;
  for (int drawn = 0; (length < 0 || drawn < length) && cx < w.client_right; ++drawn, ++cx) {
    if (cx > 0 || w.framed) join(w, w.client_left + cx - 1, row, left);
    cover(w, w.client_left + cx, row, rule, covered);
  }
  if (length != 0 && w.framed && cx <= w.client_right) join(w, w.client_left + cx, row, covered);
}

void run_vertical(Window& w, int x, int y, int length, std::uint8_t rule, Table above,
                  Table covered) {
  int col = w.client_left + x;
  int cy = y;
  for (int drawn = 0; (length < 0 || drawn < length) && cy <= w.client_bottom; ++drawn, ++cy) {
    if (cy > 0 || w.framed) join(w, col, w.client_top + cy - 1, above);
    cover(w, col, w.client_top + cy, rule, covered);
  }
  if (length != 0 && w.framed && cy <= w.client_bottom) join(w, col, w.client_top + cy, covered);
}

}  // namespace

int horizontal_rule(int handle, int x, int y, int length, int double_rule) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (x < 0 || x > w->client_right || y < 0 || y > w->client_bottom) return W_INVALID_PARAMETER;
  if (double_rule)
    run_horizontal(*w, x, y, length, cp437(U'═'), kDoubleLeft, kDoubleCovered);
  else
    run_horizontal(*w, x, y, length, cp437(U'─'), kSingleLeft, kSingleCovered);
  return 0;
}

int vertical_rule(int handle, int x, int y, int length, int double_rule) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (x < 0 || x > w->client_right || y < 0 || y > w->client_bottom) return W_INVALID_PARAMETER;
  if (double_rule)
    run_vertical(*w, x, y, length, cp437(U'║'), kDoubleAbove, kDoubleBelow);
  else
    run_vertical(*w, x, y, length, cp437(U'│'), kSingleAbove, kSingleBelow);
  return 0;
}

int draw_rule(int handle, int x1, int y1, int x2, int y2, int double_rule) {
  if (x1 == x2) return vertical_rule(handle, x1, y1, y2 - y1, double_rule);
  if (y1 == y2) return horizontal_rule(handle, x1, y1, x2 - x1, double_rule);
  return W_INVALID_PARAMETER;
}

}  // namespace bramble
