// The terminal the screen runs on: taking it (alternate screen, raw mode with Ctrl-C kept as
// a signal), drawing cells as code page glyphs in PC colours, the cursor, handing it back,
// and what the signal handlers need to put it back on their own.
#pragma once

#include <curses.h>
#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

#include "window/services.h"
#include "window/terminal_codepage.h"

namespace bramble {

class TerminalScreen {
 public:
  struct Options {
    int in_fd = 0;
    int out_fd = 1;
    // The process-wide handlers for SIGINT, SIGTERM, SIGHUP, SIGABRT, SIGTSTP and SIGWINCH.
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

  // The layout's size: the terminal's size when the screen started.
  int cols() const { return cols_; }
  int rows() const { return rows_; }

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
  void handle_events();
  // Readable when a signal asks for handle_events(); -1 without signal handling.
  int wake_fd() const;

  int in_fd() const { return options_.in_fd; }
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
  std::string terminfo_bytes(const char* name, int param = -1);
  void prepare_signal_bytes();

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
