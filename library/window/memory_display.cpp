// The in-memory display and scripted keyboard.
#include "window/memory_display.h"

#include <algorithm>

namespace bramble {

// The starting size goes into the allowed set, so a later set_mode() back to it succeeds without
// allow_mode().
MemoryDisplay::MemoryDisplay(int cols, int rows, Cell fill) {
  mode_.cols = cols;
  mode_.rows = rows;
  shown_.assign(static_cast<std::size_t>(cols) * rows, fill);
  buffer_ = shown_;
  allowed_.insert({cols, rows});
}

int MemoryDisplay::set_mode(const TextMode& mode) {
  // A refusal returns before anything changes, so the mode and both grids stay as they were.
  if (!allowed_.count({mode.cols, mode.rows})) return mode_error;
  if (mode.cols != mode_.cols || mode.rows != mode_.rows) resize(mode.cols, mode.rows);
  mode_ = mode;
  return 0;
}

// Like a text-mode video buffer, the contents stay in place as a flat array.
void MemoryDisplay::resize(int cols, int rows) {
  // Cells keep their index, not their row and column: going from 80 to 40 columns, index 80 moves
  // from row 1 to row 2. Resizing may move the storage, so a pointer from screen_buffer() must be
  // fetched again.
  std::size_t count = static_cast<std::size_t>(cols) * rows;
  shown_.resize(count, 0x0720);
  buffer_.resize(count, 0x0720);
}

// The grids keep their size until set_layout(); a second call before take_resize() replaces the
// first.
void MemoryDisplay::resize_display(int cols, int rows) {
  display_cols_ = cols;
  display_rows_ = rows;
  resize_pending_ = true;
}

bool MemoryDisplay::take_resize(int& cols, int& rows) {
  if (!resize_pending_) return false;
  resize_pending_ = false;
  cols = display_cols_;
  rows = display_rows_;
  return true;
}

// A new layout is shown blank, row by row, until the cells are shown.
void MemoryDisplay::set_layout(int cols, int rows) {
  mode_.cols = cols;
  mode_.rows = rows;
  std::size_t count = static_cast<std::size_t>(cols) * rows;
  shown_.assign(count, 0x0720);
  buffer_.assign(count, 0x0720);
}

Cell* MemoryDisplay::screen_buffer() {
  if (refuse_buffer_) return nullptr;
  return buffer_.data();
}

void MemoryDisplay::show(const Cell* buffer, std::size_t byte_offset, std::size_t byte_length) {
  // Two bytes count as one cell: offset 160 with length 8 covers cells 80 to 83.
  std::size_t first = byte_offset / 2;
  std::size_t end = std::min((byte_offset + byte_length) / 2, shown_.size());
  // A call that shows nothing is still recorded, with a count of 0.
  shows_.push_back({first, end > first ? end - first : 0});
  for (std::size_t i = first; i < end; ++i) shown_[i] = buffer[i];
  if (end > first) cells_shown_ += end - first;
}

void MemoryDisplay::cursor_position(int& row, int& col) {
  row = cursor_row_;
  col = cursor_col_;
}

void MemoryDisplay::set_cursor_position(int row, int col) {
  cursor_row_ = row;
  cursor_col_ = col;
  ++cursor_moves_;
}

void MemoryDisplay::beep(int, int) {
  ++beeps_;
}

// Writes both grids, so showing the buffer later keeps the text, and adds nothing to the show
// record. Text past the end of a row runs on into the next.
void MemoryDisplay::put_text(int row, int col, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t at = static_cast<std::size_t>(row) * mode_.cols + col + i;
    if (at < shown_.size()) {
      shown_[at] = byte_cell(static_cast<std::uint8_t>(text[i]), attr);
      buffer_[at] = shown_[at];
    }
  }
}

Cell MemoryDisplay::cell(int row, int col) const {
  if (row < 0 || col < 0 || row >= mode_.rows || col >= mode_.cols) return 0;
  return shown_[static_cast<std::size_t>(row) * mode_.cols + col];
}

std::string MemoryDisplay::text(int row, int col, int count) const {
  // A negative count means the rest of the row: column 70 of 80 gives 10.
  if (count < 0) count = mode_.cols - col;
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>(ch(row, col + i));
  return out;
}

void MemoryDisplay::clear_record() {
  shows_.clear();
  cells_shown_ = 0;
  cursor_moves_ = 0;
  beeps_ = 0;
}

// The wait flag is ignored, and failed reads count too.
int MemoryKeyboard::read_key(KeyEvent& event, bool) {
  ++reads;
  if (fail || queue.empty()) return 1;
  event = queue.front();
  queue.pop_front();
  return 0;
}

int MemoryKeyboard::flush() {
  ++flushes;
  // The queue is emptied even when the flush reports failure.
  queue.clear();
  return fail ? 1 : 0;
}

void MemoryKeyboard::push_char(std::uint8_t ch, std::uint8_t scan) {
  KeyEvent e;
  e.ch = ch;
  e.scan = scan;
  push(e);
}

void MemoryKeyboard::push_unicode(char32_t c) {
  KeyEvent e;
  e.unicode = c;
  push(e);
}

void MemoryKeyboard::push_extended(std::uint8_t scan) {
  KeyEvent e;
  e.scan = scan;
  e.status = 0x02;
  push(e);
}

}  // namespace bramble
