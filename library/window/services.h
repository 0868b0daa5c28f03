// The display and keyboard services the window system runs on. The window
// code talks only to these interfaces; a terminal implementation serves the
// real program and an in-memory one serves the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bramble {

// A screen cell. Bits 0-7 hold a byte of the run's display code page (437, or 866) and bits
// 8-15 the PC attribute, so a PC cell value such as 0x0741 reads as it always did. A Unicode
// character the code page has no byte for sets kCharacterCell: its code point is then bits
// 0-7 with bits 16-28 above them.
using Cell = std::uint32_t;
constexpr Cell kCharacterCell = 0x80000000u;
// show() offsets and lengths count two per cell, as the bytes of a PC text screen.
constexpr std::size_t kShowBytesPerCell = 2;

inline Cell byte_cell(std::uint8_t byte, std::uint8_t attr) {
  return static_cast<Cell>(byte) | static_cast<Cell>(attr) << 8;
}
inline Cell character_cell(char32_t c, std::uint8_t attr) {
  return kCharacterCell | (static_cast<Cell>(c) & 0xFF) | static_cast<Cell>(attr) << 8 |
         (static_cast<Cell>(c) >> 8 & 0x1FFF) << 16;
}
inline bool holds_character(Cell c) {
  return (c & kCharacterCell) != 0;
}
inline char32_t cell_code_point(Cell c) {
  return static_cast<char32_t>((c & 0xFF) | (c >> 16 & 0x1FFF) << 8);
}
inline std::uint8_t cell_attr(Cell c) {
  return static_cast<std::uint8_t>(c >> 8);
}
// The same character in another attribute.
inline Cell with_attr(Cell c, std::uint8_t attr) {
  return (c & ~static_cast<Cell>(0xFF00)) | static_cast<Cell>(attr) << 8;
}

struct TextMode {
  int cols = 80;
  int rows = 25;
  int hres = 720;  // pixel resolution, kept so a mode can be set again
  int vres = 400;
};

// attr -1 hides the cursor.
struct CursorShape {
  int start = 6;
  int end = 7;
  int width = 1;
  int attr = 0;
};

// One key event. status bit 0x01: a shift key changed and no character came;
// bit 0x02: the key has an extended code. A typed character the display's code page does not
// hold comes in `unicode` (ch 0), and its key code is a Unicode key (MKEY_IS_UNICODE).
struct KeyEvent {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  std::uint8_t status = 0;
  std::uint8_t nls = 0;
  std::uint16_t shift = 0;
  std::uint32_t time = 0;
  char32_t unicode = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  virtual TextMode query_mode() = 0;
  // 0 on success, else an error number; a refusal leaves the mode unchanged.
  virtual int set_mode(const TextMode& mode) = 0;
  // cols x rows cells of what the display shows now (the background image).
  virtual std::vector<Cell> read_screen() = 0;
  // A cols x rows buffer the display shows when told to, or nullptr (refused).
  virtual Cell* screen_buffer() = 0;
  // Shows exactly the cells [byte_offset/2, (byte_offset+byte_length)/2) of `buffer`
  // (kShowBytesPerCell).
  virtual void show(const Cell* buffer, std::size_t byte_offset, std::size_t byte_length) = 0;
  virtual CursorShape cursor_shape() = 0;
  virtual void set_cursor_shape(const CursorShape& shape) = 0;
  virtual void cursor_position(int& row, int& col) = 0;
  virtual void set_cursor_position(int row, int col) = 0;
  virtual void query_config() {}
  virtual void beep(int frequency, int milliseconds) = 0;
  // 0 full-screen text, 2 windowed text, 3 graphical desktop, 4 detached.
  virtual int process_type() = 0;
  // Hands the display back to what it showed before the start (a terminal leaves its
  // alternate screen, shows the cursor, restores its settings) and takes it again;
  // resume() shows the cells last shown. No-ops where nothing is taken.
  virtual void suspend() {}
  virtual void resume() {}
  // Live size. take_resize(): true, with the display's present size, once after each change
  // of it (a resized terminal). set_layout(): the screen buffer and every later show() are
  // cols x rows from now on. show_notice(): the display shows only this line, the cells it is
  // told to show are kept for later; nullptr shows the cells again.
  virtual bool take_resize(int& /*cols*/, int& /*rows*/) { return false; }
  virtual void set_layout(int /*cols*/, int /*rows*/) {}
  virtual void show_notice(const char* /*text*/) {}
};

// read_key()'s result when it stopped waiting because the display changed size.
constexpr int kReadResized = 2;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // 0 with `event` filled; kReadResized when the display changed size meanwhile; another
  // non-zero value on failure (or no key when not waiting).
  virtual int read_key(KeyEvent& event, bool wait) = 0;
  // Drops type-ahead; 0 on success.
  virtual int flush() = 0;
  virtual void pause(int milliseconds) = 0;
};

// The services in use. Tests install their own before the screen starts;
// otherwise the terminal implementation is created on first use.
void set_services(Display* display, Keyboard* keyboard);
Display& display();
Keyboard& keyboard();

// The display in use, or null while none is installed or taken; never takes the terminal.
Display* display_in_use();

// Whether a display is in use, taking the terminal when none is installed yet; false without
// a terminal (no terminal on standard input and output, unknown terminal type). WINIT asks
// first and reports the failure.
bool take_display();

// Provided by the terminal implementation. The first call of terminal_display() takes the
// terminal; without one it returns nullptr (the reason: terminal_error()). display() then
// gives a detached in-memory display, so that no call ends the program.
// terminal_keyboard() also takes the terminal, but without one it gives a keyboard whose
// reads and flushes fail, so that key calls return their codes.
Display* terminal_display();
Keyboard* terminal_keyboard();
// The process type from standard input alone (2 a terminal, 4 detached): only looks.
int terminal_process_type();

}  // namespace bramble
