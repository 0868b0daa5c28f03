// The C exports of the window system: thin shims over the C++ operations.
#include <cstdarg>
#include <cstdint>

#include "bramble.h"
#include "util/code_page.h"
#include "window/window_api.h"

namespace {
// Coordinates and sizes cross the C surface as 16-bit values.
int c16(int v) {
  // Keeps the low 16 bits and reads them as signed, so a caller's 0xFFFF arrives as -1 and 40000
  // as -25536. Values from -32768 to 32767 pass unchanged.
  return static_cast<std::int16_t>(v);
}
}  // namespace

using namespace bramble;

extern "C" {

int WSCRMAXX(void) {
  return screen_cols();
}
int WSCRMAXY(void) {
  return screen_rows();
}

int WDEFINE(int x1, int y1, int x2, int y2, int scheme, int flags, const char* border,
            const char* title, ...) {
  int parent = 0;
  // Bit 0x40 is the caller's word that one more int follows title. C passes no argument count, so
  // reading it without the bit would be undefined behaviour; without the bit parent stays 0.
  if (flags & 0x40) {
    va_list args;
    va_start(args, title);
    parent = va_arg(args, int);
    va_end(args);
  }
  // The four coordinates alone are narrowed. The scheme, flags and parent go through as full ints,
  // so no bits of a handle are lost.
  return define_window(c16(x1), c16(y1), c16(x2), c16(y2), scheme, flags, border, title, parent);
}

int WSHOW(int handle) {
  return show_window(handle);
}
int WHIDE(int handle) {
  return hide_window(handle);
}
int WACTIVE(int handle) {
  return activate_window(handle);
}
int WDEACTIVE(int handle) {
  return deactivate_window(handle);
}
int WRELEASE(int handle) {
  return release_window(handle);
}
// The narrowing keeps the sign of a step: a caller that holds -1 as the unsigned 16-bit value
// 65535 still passes -1.
int WMOVE(int handle, int dx, int dy) {
  return move_window(handle, c16(dx), c16(dy));
}
int WFREEZE(void) {
  return freeze_screen();
}
int WUNFREEZE(void) {
  return unfreeze_screen();
}
int WGETSTATUS(int handle) {
  return window_status(handle);
}
int WGETSIZE(int handle, int* width, int* height) {
  return window_size(handle, width, height);
}
int WGETLOCATION(int handle, int* left, int* top) {
  return window_location(handle, left, top);
}

int WPUTS(int handle, const char* text) {
  return put_string(handle, text);
}
int WPUTSTR(int handle, const char* text) {
  return put_glyphs(handle, text);
}
int WPUT(int handle, int ch) {
  return put_char(handle, ch);
}
int WPUTCH(int handle, int ch) {
  return put_glyph(handle, ch);
}
int WPUTSTRU8(int handle, const char* text) {
  return put_utf8_glyphs(handle, text);
}
// Both types hold 32 bits here, so the cast changes no value and nothing is range-checked at this
// level.
int WPUTUCS(int handle, uint32_t ch) {
  return put_code_point(handle, static_cast<char32_t>(ch));
}
int WPRINTS(int handle, int x, int y, const char* text) {
  return print_at(handle, c16(x), c16(y), text);
}
int WPRINTF(int handle, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The result is held in a variable because va_end must run in the function that called va_start,
  // and before it returns. Once print_formatted has read from args, the list must not be read
  // again here.
  int result = print_formatted(handle, format, args);
  va_end(args);
  return result;
}
int WCPUTS(int handle, int row, const char* text) {
  return put_centred(handle, c16(row), text);
}
int WPUTB(int handle, int side, int position, int attr, int ch) {
  // Of the numbers only position is a coordinate and gets narrowed; side, attr and ch pass whole,
  // as they do in WPUTBS.
  return put_on_frame(handle, side, c16(position), attr, ch);
}
int WPUTBS(int handle, int side, int position, int attr, const char* text) {
  return put_string_on_frame(handle, side, c16(position), attr, text);
}
int WCLEAR(int handle) {
  return clear_window(handle);
}
int WCLEARLINE(int handle) {
  return clear_line(handle);
}
int WINSLINE(int handle) {
  return insert_line(handle);
}
int WDELLINE(int handle) {
  return delete_line(handle);
}
int WSETXY(int handle, int x, int y) {
  return set_position(handle, c16(x), c16(y));
}
int WGETXY(int handle, int* x, int* y) {
  return get_position(handle, x, y);
}

int WSETBORDER(int handle, const char* frame) {
  return set_border(handle, frame);
}
const char* WGETBORDER(int handle) {
  return get_border(handle);
}
int WSETTITLE(int handle, const char* title) {
  return set_title(handle, title);
}
const char* WGETTITLE(int handle) {
  return get_title(handle);
}
int WBOX(int handle, int x1, int y1, int x2, int y2, int attr, const char* style) {
  return draw_box(handle, c16(x1), c16(y1), c16(x2), c16(y2), attr, style);
}
int WHLINE(int handle, int x, int y, int length, int double_rule) {
  // The length is cut to 16 bits like the coordinates, so 65535 reaches horizontal_rule as -1, not
  // as a very long line. WVLINE does the same.
  return horizontal_rule(handle, c16(x), c16(y), c16(length), double_rule);
}
int WVLINE(int handle, int x, int y, int length, int double_rule) {
  return vertical_rule(handle, c16(x), c16(y), c16(length), double_rule);
}
int WLINE(int handle, int x1, int y1, int x2, int y2, int double_rule) {
  return draw_rule(handle, c16(x1), c16(y1), c16(x2), c16(y2), double_rule);
}
int WCHANGECOLOR(int handle, int x1, int y1, int x2, int y2, int attr) {
  return change_colour(handle, c16(x1), c16(y1), c16(x2), c16(y2), attr);
}
int WSETCURCOLOR(int handle, int entry) {
  return set_current_colour(handle, entry);
}
int WGETCURCOLOR(int handle) {
  return get_current_colour(handle);
}
int WSETSCHCOLOR(int handle, int entry, int attr) {
  return set_scheme_colour(handle, entry, attr);
}
int WGETSCHCOLOR(int handle, int entry) {
  return get_scheme_colour(handle, entry);
}
const unsigned char* WGETSCHEME(int slot) {
  return get_scheme_slot(slot);
}
int WSETSCHEME(int slot, const unsigned char* scheme) {
  return set_scheme_slot(slot, scheme);
}

int WSHOWCURSOR(int handle) {
  return show_cursor(handle);
}
int WHIDECURSOR(int handle) {
  return hide_cursor(handle);
}
int WGETCURSOR(int handle, int* start, int* end) {
  return get_cursor(handle, start, end);
}
int WSETCURSOR(int handle, int start, int end) {
  return set_cursor(handle, start, end);
}
int WENABLECURSOR(void) {
  return enable_cursor();
}
int WDISABLECURSOR(void) {
  return disable_cursor();
}
int WUPCURSOR(int handle) {
  return cursor_up(handle);
}
int WDOWNCURSOR(int handle) {
  return cursor_down(handle);
}
int WLEFTCURSOR(int handle) {
  return cursor_left(handle);
}
int WRIGHTCURSOR(int handle) {
  return cursor_right(handle);
}

int WINIT(int mode, ...) {
  int cols = 0, rows = 0;
  // Only mode 1 carries two further ints, columns and then rows. For every other mode the argument
  // list is left untouched and init_screen gets 0 and 0, so a caller passing mode 1 must supply
  // both.
  if (mode == 1) {
    va_list args;
    va_start(args, mode);
    // The two reads stay separate statements: written as arguments of one call, their order would
    // be unspecified and columns and rows could change places.
    cols = va_arg(args, int);
    rows = va_arg(args, int);
    va_end(args);
  }
  return init_screen(mode, cols, rows);
}
int WRESTORE(int restore_mode) {
  return restore_screen(restore_mode);
}
int WHIDEWINIMAGE(int save, int restore_mode) {
  return hide_window_image(save, restore_mode);
}
int WSHOWWINIMAGE(void) {
  return show_window_image();
}
int WGETSESTYPE(void) {
  return session_type();
}
int WSETRESIZE(int min_cols, int min_rows, WRESIZEFUNC func) {
  // Unlike window coordinates, the minimum sizes are not cut to 16 bits; the callback is handed on
  // as it is.
  return set_live_size(min_cols, min_rows, func);
}
int WSETLAYOUT(int handle, int left, int top, int right, int bottom) {
  // The four edge values also pass as full ints, without the 16-bit narrowing that WDEFINE applies
  // to its corners.
  return set_window_layout(handle, left, top, right, bottom);
}
int WFOLLOWSIZE(void) {
  // C callers get exactly 1 or 0. get_key makes the same call before each waiting read but skips
  // it under kKeyNoWait, so a loop that just polls for keys can take up a new display size here.
  return follow_display_size() ? 1 : 0;
}

}  // extern "C"
