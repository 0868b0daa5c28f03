// Colour schemes: the 24 global slots, each window's own copy, and colour changes of cells.
#include "window/screen_state.h"
#include "window/window_api.h"

namespace bramble {
namespace {
// Guards the index into a window's scheme; a bad entry is reported by the callers with the same
// code as a bad handle.
bool valid_entry(int entry) {
  return entry >= 0 && entry < kSchemeEntries;
}
}  // namespace

int change_colour(int handle, int x1, int y1, int x2, int y2, int attr) {
  Window* w = find_window(handle);
  if (!w) return W_INVALID_HANDLE;
  if (x1 < 0 || x2 >= w->client_right || y1 < 0 || y2 >= w->client_bottom)
    return W_INVALID_PARAMETER;
  // Both corners are included. Corners in reverse order leave the loops empty, and the call still
  // returns 0.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      int col = w->client_left + x, row = w->client_top + y;
      if (Cell* c = w->at(col, row)) {
        *c = with_attr(*c, static_cast<std::uint8_t>(attr));
        // The window's own cell is changed first, since this call gets only the position and not
        // the new cell.
        put_window_cell(*w, col, row);
      }
    }
  return 0;
}

int set_current_colour(int handle, int entry) {
  Window* w = find_window(handle);
  if (!w || !valid_entry(entry)) return W_INVALID_HANDLE;
  // The colour is copied, so a later set_scheme_colour on this entry does not reach w->attr until
  // the entry is selected again.
  w->attr = w->scheme[entry];
  return 0;
}

int get_current_colour(int handle) {
  Window* w = find_window(handle);
  return w ? w->attr : W_INVALID_HANDLE;
}

int set_scheme_colour(int handle, int entry, int attr) {
  Window* w = find_window(handle);
  if (!w || !valid_entry(entry)) return W_INVALID_HANDLE;
  w->scheme[entry] = static_cast<std::uint8_t>(attr);
  return 0;
}

int get_scheme_colour(int handle, int entry) {
  Window* w = find_window(handle);
  if (!w || !valid_entry(entry)) return W_INVALID_HANDLE;
  return w->scheme[entry];
}

const std::uint8_t* get_scheme_slot(int slot) {
  if (slot < 0 || slot >= kSchemeSlots) return nullptr;
  // Points into the shared slot itself, so a later set_scheme_slot changes the bytes the caller
  // sees.
  return screen().schemes[slot].data();
}

int set_scheme_slot(int slot, const std::uint8_t* bytes) {
  if (slot < 0 || slot >= kSchemeSlots || !bytes) return W_INVALID_PARAMETER;
  // bytes must supply kSchemeEntries values. Only the global slot changes here; the windows' own
  // copies are left as they are.
  std::copy(bytes, bytes + kSchemeEntries, screen().schemes[slot].begin());
  return 0;
}

}  // namespace bramble
