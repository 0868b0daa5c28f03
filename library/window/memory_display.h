// An in-memory display and a scripted keyboard: the services the tests run the window system on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "window/services.h"

namespace bramble {

// A display that keeps what it was last told to show as a grid of cells. It
// counts every show call and every cell shown, so a test can tell how the
// window system reached it. Text modes are refused unless allowed by
// allow_mode; a refusal reports the error number mode_error.
class MemoryDisplay : public Display {
 public:
  struct Shown {
    std::size_t first_cell;
    std::size_t cell_count;
  };

  MemoryDisplay(int cols = 80, int rows = 25, Cell fill = 0x0720);

  TextMode query_mode() override { return mode_; }
  int set_mode(const TextMode& mode) override;
  std::vector<Cell> read_screen() override { return shown_; }
  Cell* screen_buffer() override;
  void show(const Cell* buffer, std::size_t byte_offset, std::size_t byte_length) override;
  CursorShape cursor_shape() override { return shape_; }
  void set_cursor_shape(const CursorShape& shape) override { shape_ = shape; }
  void cursor_position(int& row, int& col) override;
  void set_cursor_position(int row, int col) override;
  void beep(int frequency, int milliseconds) override;
  int process_type() override { return process_type_; }
  bool take_resize(int& cols, int& rows) override;
  void set_layout(int cols, int rows) override;
  void show_notice(const char* text) override { notice_ = text ? text : ""; }

  // Set-up by tests.
  void allow_mode(int cols, int rows) { allowed_.insert({cols, rows}); }
  void refuse_buffer(bool refuse) { refuse_buffer_ = refuse; }
  void set_process_type(int type) { process_type_ = type; }
  void put_text(int row, int col, const std::string& text, std::uint8_t attr = 0x07);
  int mode_error = 355;
  // The display changes size as a resized terminal does: take_resize() reports it once.
  void resize_display(int cols, int rows);

  // What the display shows.
  int cols() const { return mode_.cols; }
  int rows() const { return mode_.rows; }
  Cell cell(int row, int col) const;
  std::uint8_t ch(int row, int col) const { return cell(row, col) & 0xFF; }
  std::uint8_t attr(int row, int col) const { return cell_attr(cell(row, col)); }
  // count characters of a row from col, as bytes.
  std::string text(int row, int col = 0, int count = -1) const;
  const std::vector<Cell>& cells() const { return shown_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  bool cursor_visible() const { return shape_.attr != -1; }
  // The notice shown in place of the cells, empty when none.
  const std::string& notice() const { return notice_; }

  // The record of what reached the display.
  const std::vector<Shown>& shows() const { return shows_; }
  std::size_t show_calls() const { return shows_.size(); }
  std::size_t cells_shown() const { return cells_shown_; }
  int cursor_moves() const { return cursor_moves_; }
  int beeps() const { return beeps_; }
  void clear_record();

 private:
  void resize(int cols, int rows);

  TextMode mode_;
  std::vector<Cell> shown_;
  std::vector<Cell> buffer_;
  std::set<std::pair<int, int>> allowed_;
  bool refuse_buffer_ = false;
  int process_type_ = 2;
  CursorShape shape_;
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  int cursor_moves_ = 0;
  int beeps_ = 0;
  std::vector<Shown> shows_;
  std::size_t cells_shown_ = 0;
  bool resize_pending_ = false;
  int display_cols_ = 0;
  int display_rows_ = 0;
  std::string notice_;
};

// A keyboard that hands out queued key events. With fail set every read
// fails; a read from an empty queue fails too instead of waiting forever.
class MemoryKeyboard : public Keyboard {
 public:
  int read_key(KeyEvent& event, bool wait) override;
  int flush() override;
  void pause(int milliseconds) override { paused_ms += milliseconds; }

  void push(const KeyEvent& event) { queue.push_back(event); }
  void push_char(std::uint8_t ch, std::uint8_t scan = 0);
  void push_extended(std::uint8_t scan);
  // A typed character the display's code page does not hold.
  void push_unicode(char32_t c);

  std::deque<KeyEvent> queue;
  bool fail = false;
  int reads = 0;
  int flushes = 0;
  int paused_ms = 0;
};

}  // namespace bramble
