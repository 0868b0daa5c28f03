// Draws a few framed, shadowed windows straight into the display's screen buffer and reports
// every key code it reads, for the terminal tests. Keys: q ends; c, u and h show the cursor
// as a block, as an underline, or hide it; b rings the bell; r changes one row; s scrolls the
// text window; w reads whether stdin is a terminal; o hands the terminal back and reads one
// line as an outside program would, then takes it again.
#include <cstdio>
#include <cstring>
#include <string>

#include "bramble.h"
#include "window/services.h"

namespace {

using bramble::Cell;
using namespace std::string_literals;

struct Canvas {
  Cell* cells;
  int cols;
  int rows;
  void put(int row, int col, unsigned char ch, unsigned char attr) {
    if (row >= 0 && row < rows && col >= 0 && col < cols)
      cells[row * cols + col] = static_cast<Cell>(ch | (attr << 8));
  }
  void text(int row, int col, const std::string& s, unsigned char attr) {
    for (std::size_t i = 0; i < s.size(); ++i)
      put(row, col + static_cast<int>(i), static_cast<unsigned char>(s[i]), attr);
  }
  // A window: frame characters clockwise from the top-left corner, a centred title, and a
  // shadow of two columns right and one row below in dark grey.
  void window(int top, int left, int bottom, int right, const char* frame, const char* title,
              unsigned char attr) {
    for (int row = top; row <= bottom; ++row)
      for (int col = left; col <= right; ++col) put(row, col, ' ', attr);
    auto f = [&](int i) { return static_cast<unsigned char>(frame[i]); };
    put(top, left, f(0), attr);
    put(top, right, f(2), attr);
    put(bottom, right, f(4), attr);
    put(bottom, left, f(6), attr);
    for (int col = left + 1; col < right; ++col) {
      put(top, col, f(1), attr);
      put(bottom, col, f(5), attr);
    }
    for (int row = top + 1; row < bottom; ++row) {
      put(row, right, f(3), attr);
      put(row, left, f(7), attr);
    }
    int width = right - left + 1;
    text(top, left + (width - static_cast<int>(std::strlen(title))) / 2, title, attr);
    for (int row = top + 1; row <= bottom + 1; ++row)
      for (int col = right + 1; col <= right + 2; ++col) shade(row, col);
    for (int col = left + 2; col <= right; ++col) shade(bottom + 1, col);
  }
  void shade(int row, int col) {
    if (row >= 0 && row < rows && col >= 0 && col < cols)
      cells[row * cols + col] = static_cast<Cell>((cells[row * cols + col] & 0xFF) | 0x0800);
  }
};

const char kDouble[] = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
const char kSingle[] = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";

}  // namespace

int main() {
  MTERMSTART();
  bramble::Display& display = bramble::display();
  bramble::TextMode mode = display.query_mode();
  Canvas canvas{display.screen_buffer(), mode.cols, mode.rows};
  std::size_t all_bytes = static_cast<std::size_t>(mode.cols) * mode.rows * 2;
  auto show_row = [&](int row) {
    display.show(canvas.cells, static_cast<std::size_t>(row) * mode.cols * 2,
                 static_cast<std::size_t>(mode.cols) * 2);
  };
  bramble::CursorShape shape = display.cursor_shape();
  shape.attr = -1;
  display.set_cursor_shape(shape);

  canvas.window(2, 4, 8, 40, kDouble, " Probe ", 0x1E);
  canvas.text(4, 6, "Bright yellow on blue", 0x1E);
  canvas.window(10, 30, 15, 70, kSingle, " Alert ", 0xCF);
  canvas.text(12, 32, "Raw: <\x01\x1B\x9B\x07\x0D\x0A\x08\x7F\x00> end"s, 0xCF);
  canvas.text(13, 32, "\x1B[2J\x1B]0;x\x07 after"s, 0xCF);
  std::string high;
  for (int c = 0x80; c < 0xA0; ++c) high += static_cast<char>(c);
  canvas.text(17, 4, "High: " + high, 0x07);
  canvas.text(mode.rows - 1, 0, "Ready", 0x70);
  display.show(canvas.cells, 0, all_bytes);

  int count = 0;
  int scroll = 0;
  for (;;) {
    std::uint32_t key = MGETKEY(0);
    if ((key & 0xFFFF) == 0) continue;
    ++count;
    char status[80];
    std::snprintf(status, sizeof status, "#%d %04X %08X", count, key & 0xFFFF, key);
    for (int col = 0; col < mode.cols; ++col) canvas.put(mode.rows - 1, col, ' ', 0x70);
    canvas.text(mode.rows - 1, 0, status, 0x70);
    show_row(mode.rows - 1);
    switch (key & 0xFFFF) {
      case 'q':
        return 0;
      case 'c':
      case 'u':
        shape.start = (key & 0xFF) == 'c' ? 0 : 6;
        shape.end = 7;
        shape.attr = 0;
        display.set_cursor_shape(shape);
        display.set_cursor_position(20, 10);
        break;
      case 'h':
        shape.attr = -1;
        display.set_cursor_shape(shape);
        break;
      case 'b':
        display.beep(2000, 10);
        break;
      case 'r':
        canvas.text(4, 6, "Changed row         ", 0x1E);
        show_row(4);
        break;
      case 's':
        // Scroll the inside of the Alert window by one row.
        ++scroll;
        for (int row = 11; row < 14; ++row)
          for (int col = 31; col < 70; ++col)
            canvas.cells[row * mode.cols + col] = canvas.cells[(row + 1) * mode.cols + col];
        canvas.text(14, 31, " scrolled " + std::to_string(scroll) + std::string(30, ' '), 0xCF);
        display.show(canvas.cells, static_cast<std::size_t>(11) * mode.cols * 2,
                     static_cast<std::size_t>(4) * mode.cols * 2);
        break;
      case 'o': {
        display.suspend();
        std::printf("outside> ");
        std::fflush(stdout);
        char line[128];
        if (std::fgets(line, sizeof line, stdin)) std::printf("got %s", line);
        std::fflush(stdout);
        display.resume();
        break;
      }
      case 'w': {
        std::snprintf(status, sizeof status, "type %d", display.process_type());
        canvas.text(mode.rows - 2, 0, status, 0x07);
        show_row(mode.rows - 2);
        break;
      }
      default:
        break;
    }
  }
}
