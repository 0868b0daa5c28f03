// The window system's operations in C++; the C exports in bramble.h call these.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace bramble {

// Screen and windows.
int screen_cols();
int screen_rows();
int define_window(int x1, int y1, int x2, int y2, int scheme, int flags, const char* border,
                  const char* title, int parent);
int show_window(int handle);
int hide_window(int handle);
int activate_window(int handle);
int deactivate_window(int handle);
int release_window(int handle);
int move_window(int handle, int dx, int dy);
int freeze_screen();
int unfreeze_screen();
int window_status(int handle);
int window_size(int handle, int* width, int* height);
int window_location(int handle, int* left, int* top);

// Output.
int put_string(int handle, const char* text);
int put_glyphs(int handle, const char* text);
int put_char(int handle, int ch);
int put_glyph(int handle, int ch);
int put_utf8_glyphs(int handle, const char* text);
int put_code_point(int handle, char32_t c);
int print_at(int handle, int x, int y, const char* text);
int print_formatted(int handle, const char* format, va_list args);
int put_centred(int handle, int row, const char* text);
int put_on_frame(int handle, int side, int position, int attr, int ch);
int put_string_on_frame(int handle, int side, int position, int attr, const char* text);
int clear_window(int handle);
int clear_line(int handle);
int insert_line(int handle);
int delete_line(int handle);
int set_position(int handle, int x, int y);
int get_position(int handle, int* x, int* y);

// Frames, titles, boxes, rules and colours.
int set_border(int handle, const char* frame);
const char* get_border(int handle);
int set_title(int handle, const char* title);
const char* get_title(int handle);
int draw_box(int handle, int x1, int y1, int x2, int y2, int attr, const char* style);
int horizontal_rule(int handle, int x, int y, int length, int double_rule);
int vertical_rule(int handle, int x, int y, int length, int double_rule);
int draw_rule(int handle, int x1, int y1, int x2, int y2, int double_rule);
int change_colour(int handle, int x1, int y1, int x2, int y2, int attr);
int set_current_colour(int handle, int entry);
int get_current_colour(int handle);
int set_scheme_colour(int handle, int entry, int attr);
int get_scheme_colour(int handle, int entry);
const std::uint8_t* get_scheme_slot(int slot);
int set_scheme_slot(int slot, const std::uint8_t* bytes);

// Cursor.
int show_cursor(int handle);
int hide_cursor(int handle);
int get_cursor(int handle, int* start, int* end);
int set_cursor(int handle, int start, int end);
int enable_cursor();
int disable_cursor();
int cursor_up(int handle);
int cursor_down(int handle);
int cursor_left(int handle);
int cursor_right(int handle);

// Start-up, restore and saved pictures.
int init_screen(int mode, int cols, int rows);
int restore_screen(int restore_mode);
int hide_window_image(int save, int restore_mode);
int show_window_image();
int session_type();

// Live size (WSETRESIZE, WSETLAYOUT).
int set_live_size(int min_cols, int min_rows, void (*func)(int cols, int rows));
int set_window_layout(int handle, int left, int top, int right, int bottom);
// Lays the screen out again when the display changed size and the screen follows it; true
// when it did.
bool follow_display_size();
// The display shows the size notice: only the exit keys act.
bool screen_too_small();
// Stops following the display's size (the screen is put back).
void end_live_size();
// Runs after the windows were laid out again, before the caller's function: the controls
// redraw what lies in resized windows. Registering twice has no effect.
void add_relay_listener(void (*listener)());

}  // namespace bramble
