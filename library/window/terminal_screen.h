// The terminal the screen runs on: taking it (alternate screen, raw mode with Ctrl-C kept as
// a signal), drawing cells as code page glyphs in PC colours, the cursor, handing it back,
// and what the signal handlers need to put it back on their own.
#pragma once

#include <curses.h>
#include <termios.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/code_page.h"
#include "window/services.h"

namespace bramble {

class TerminalScreen {
 public:
  struct Options {
    int in_fd = 0;
    int out_fd = 1;
    // The process-wide handlers for SIGINT, SIGTERM, SIGHUP, SIGABRT, SIGQUIT, SIGTSTP, SIGCONT
    // and SIGWINCH, and the wait for the terminal's foreground.
    bool handle_signals = true;
  };

  explicit TerminalScreen(Options options);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Takes the terminal. False with `error` set when there is none to take.
  bool start(std::string& error);
  bool running() const { return screen_ != nullptr; }
  // Hands the terminal back as it was found (main screen, cursor, modes, settings); the
  // cells drawn meanwhile are kept and shown again by resume().
  void suspend();
  void resume();
  // Hands the terminal back for good.
  void stop();

  // The layout's size: the terminal's size when the screen started, until set_layout().
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  // The cells drawn from now on form a layout of cols x rows (shown blank until drawn).
  void set_layout(int cols, int rows);
  // True once after each change of the terminal's size, with the new size.
  bool take_resize(int& cols, int& rows);
  // Shows only this line (empty: the cells again); cells drawn meanwhile are kept.
  void show_notice(const std::string& text);

  // Draws `count` cells starting at cell `index` of the layout and shows the result.
  void draw(const Cell* cells, std::size_t index, std::size_t count);
  void set_cursor(int row, int col);
  void cursor(int& row, int& col) const {
    row = cursor_row_;
    col = cursor_col_;
  }
  void set_cursor_shape(const CursorShape& shape);
  CursorShape cursor_shape() const { return shape_; }
  void ring_bell();

  // Deals with a resize or a return from a stop: called before reading keys and drawing.
  // True when one was dealt with (the screen was drawn again).
  bool handle_events();
  // Readable when a signal asks for handle_events(); -1 without signal handling.
  int wake_fd() const;
  // Stops the process as the terminal's suspend key would, when the signals are handled
  // (the terminal is handed back meanwhile and drawn again on return). False otherwise.
  bool stop_process();

  // True while the program waits in the background for the terminal: nothing is drawn and
  // no key can be read; wait_for_foreground() waits for the terminal once.
  bool away();
  void wait_for_foreground();

  int in_fd() const { return options_.in_fd; }
  // The characters of typed bytes 0x80-0xFF under a single-byte locale (0: none, a byte
  // from an 8-bit meta key); false under UTF-8 and other multibyte locales.
  bool input_single_byte() const { return input_single_byte_; }
  const std::array<char32_t, 128>& high_bytes() const { return high_bytes_; }
  CodePage codepage() const { return codepage_; }
  std::uint8_t erase_char() const { return erase_; }
  int escdelay_ms() const { return escdelay_ms_; }

 private:
  void setup_colours();
  void paint(int row, int col, Cell cell);
  void repaint_all();
  void refresh_screen();
  void apply_cursor_mode();
  void write_out(const std::string& bytes);
  std::string terminfo_bytes(const char* name, int param = -1, int row = -1, int col = 0);
  void read_locale();
  wchar_t shown_character(char32_t glyph);
  std::string meta_bytes(bool on) const;
  std::string below_screen();
  bool holds_terminal() const;
  void prepare_signal_bytes();
  bool check_terminal_type(const char* term, std::string& error);
  void read_terminal_size();
  void paint_notice();

  Options options_;
  SCREEN* screen_ = nullptr;
  FILE* out_file_ = nullptr;
  FILE* in_file_ = nullptr;
  bool suspended_ = false;
  termios original_{};
  termios program_{};
  int cols_ = 80;
  int rows_ = 25;
  std::vector<Cell> shown_;  // what the layout shows, for repaints after a resize
  int terminal_cols_ = 80;   // the terminal's size as last read
  int terminal_rows_ = 25;
  bool resize_pending_ = false;
  std::string notice_;
  // Saves and restores the shell's cursor around the alternate screen (empty without one):
  // sent before every entry, and after leaving, since the terminal library ends with a
  // carriage return.
  std::string save_cursor_;
  std::string restore_cursor_;
  bool alternate_screen_ = true;
  bool meta_sends_escape_ = false;  // an xterm: Alt keys asked to come with Esc
  bool locale_utf8_ = true;
  bool input_single_byte_ = false;
  std::array<char32_t, 128> high_bytes_{};
  std::unordered_map<char32_t, wchar_t> shown_in_locale_;
  CodePage codepage_ = CodePage::cp437;
  std::uint8_t erase_ = 0x7F;
  int escdelay_ms_ = 25;
  int colour_mode_ = 0;  // 0 none, 8 or 16
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  CursorShape shape_{};
  int shown_style_ = -1;  // cursor style last sent, -1 the terminal's own
};

}  // namespace bramble
