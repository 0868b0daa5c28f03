// The display service on a terminal: a screen buffer of the terminal's starting size whose
// cells are drawn on request.
#include "window/terminal_display.h"

#include <unistd.h>

namespace bramble {

TextMode TerminalDisplay::query_mode() {
  TextMode mode;
  mode.cols = screen_.cols();
  mode.rows = screen_.rows();
  mode.hres = mode.cols * 9;  // the pixel sizes of a PC text cell
  mode.vres = mode.rows * 16;
  return mode;
}

int TerminalDisplay::set_mode(const TextMode&) {
  return kModeRefused;
}

// The display cannot be read back: what it showed before is blank cells.
std::vector<Cell> TerminalDisplay::read_screen() {
  return std::vector<Cell>(static_cast<std::size_t>(screen_.cols()) * screen_.rows(), 0x0720);
}

Cell* TerminalDisplay::screen_buffer() {
  std::size_t size = static_cast<std::size_t>(screen_.cols()) * screen_.rows();
  if (buffer_.size() != size) buffer_.assign(size, 0x0720);
  return buffer_.data();
}

void TerminalDisplay::show(const Cell* buffer, std::size_t byte_offset, std::size_t byte_length) {
  std::size_t first = byte_offset / 2;
  std::size_t end = (byte_offset + byte_length) / 2;
  if (end > first) screen_.draw(buffer + first, first, end - first);
}

void TerminalDisplay::beep(int, int) {
  screen_.ring_bell();
}

int TerminalDisplay::process_type() {
  return isatty(screen_.in_fd()) ? 2 : 4;
}

}  // namespace bramble
