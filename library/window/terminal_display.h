// The display and keyboard services on a terminal.
#pragma once

#include <vector>

#include "window/services.h"
#include "window/terminal_keys.h"
#include "window/terminal_screen.h"

namespace bramble {

// Error number of a refused text mode: a terminal keeps its own size.
constexpr int kModeRefused = 355;

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(TerminalScreen& screen) : screen_(screen) {}
  TextMode query_mode() override;
  int set_mode(const TextMode& mode) override;
  std::vector<Cell> read_screen() override;
  Cell* screen_buffer() override;
  void show(const Cell* buffer, std::size_t byte_offset, std::size_t byte_length) override;
  CursorShape cursor_shape() override { return screen_.cursor_shape(); }
  void set_cursor_shape(const CursorShape& shape) override { screen_.set_cursor_shape(shape); }
  void cursor_position(int& row, int& col) override { screen_.cursor(row, col); }
  void set_cursor_position(int row, int col) override { screen_.set_cursor(row, col); }
  void beep(int frequency, int milliseconds) override;
  int process_type() override;
  void suspend() override { screen_.suspend(); }
  void resume() override { screen_.resume(); }
  bool take_resize(int& cols, int& rows) override { return screen_.take_resize(cols, rows); }
  void set_layout(int cols, int rows) override { screen_.set_layout(cols, rows); }
  void show_notice(const char* text) override { screen_.show_notice(text ? text : ""); }

 private:
  TerminalScreen& screen_;
  std::vector<Cell> buffer_;
};

// Sleeps the whole time, signals or not.
void sleep_ms(int milliseconds);

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(TerminalScreen& screen) : screen_(screen) {}
  int read_key(KeyEvent& event, bool wait) override;
  int flush() override;
  void pause(int milliseconds) override;

 private:
  void ensure_decoder();

  TerminalScreen& screen_;
  KeyDecoder decoder_;
  bool decoder_ready_ = false;
  long long last_byte_ms_ = 0;
  // The last read filled its buffer: more bytes were waiting already, so the next ones do not
  // come after a pause however long the program took before reading them.
  bool last_read_full_ = false;
};

}  // namespace bramble
