// The terminal display's output, read back through a terminal emulator: whatever sequence
// of draws, scrolls and partial updates it sends, the terminal shows exactly the cells.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <vterm.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "window/terminal_display.h"
#include "window/terminal_screen.h"

namespace bramble {
namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;

int ansi(int pc) {
  return (pc & 0xA) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

class TerminalOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("SATCHEL_CODEPAGE");
    std::setlocale(LC_ALL, "C.UTF-8");
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kCols;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    vt_ = vterm_new(kRows, kCols);
    vterm_set_utf8(vt_, 1);
    vscreen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(vscreen_, 1);
    vterm_screen_reset(vscreen_, 1);
    TerminalScreen::Options options;
    options.in_fd = slave_;
    options.out_fd = slave_;
    options.handle_signals = false;
    screen_ = std::make_unique<TerminalScreen>(options);
    std::string error;
    ASSERT_TRUE(screen_->start(error)) << error;
    shown_.assign(kRows * kCols, 0x0720);
    pump();
  }
  void TearDown() override {
    screen_.reset();
    vterm_free(vt_);
    close(master_);
    close(slave_);
  }

  // Reads what the display wrote until it is quiet.
  void pump() {
    char buffer[8192];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 40) <= 0) return;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
    }
  }

  void draw(const std::vector<Cell>& cells, std::size_t first, std::size_t count) {
    screen_->draw(cells.data() + first, first, count);
    for (std::size_t i = 0; i < count; ++i) shown_[first + i] = cells[first + i];
    pump();  // the terminal reads as it goes, or a long update would fill the pty
  }

  // Every cell shows its glyph in its colours; returns the first difference.
  std::string difference() {
    pump();
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kCols; ++col) {
        VTermScreenCell c{};
        vterm_screen_get_cell(vscreen_, VTermPos{row, col}, &c);
        Cell want = shown_[row * kCols + col];
        char32_t glyph = codepage_glyph(CodePage::cp437, want & 0xFF);
        char32_t got = c.chars[0] ? c.chars[0] : U' ';
        int fg = VTERM_COLOR_IS_INDEXED(&c.fg) ? c.fg.indexed.idx : -1;
        int bg = VTERM_COLOR_IS_INDEXED(&c.bg) ? c.bg.indexed.idx : -1;
        if (got != glyph || fg != ansi((want >> 8) & 0xF) || bg != ansi(want >> 12))
          return "cell " + std::to_string(row) + "," + std::to_string(col) + ": glyph U+" +
                 std::to_string(got) + " fg " + std::to_string(fg) + " bg " + std::to_string(bg);
      }
    }
    return "";
  }

  int master_ = -1;
  int slave_ = -1;
  VTerm* vt_ = nullptr;
  VTermScreen* vscreen_ = nullptr;
  std::unique_ptr<TerminalScreen> screen_;
  std::vector<Cell> shown_;
};

// A framed text window of numbered lines, `first` the number of the top line.
std::vector<Cell> text_screen(int first, int left = 0, int right = kCols - 1) {
  std::vector<Cell> cells(kRows * kCols, 0x0720);
  for (int row = 1; row < kRows - 1; ++row) {
    std::string text = "Line " + std::to_string(first + row) + " of the message, " +
                       std::to_string((first + row) * 7919 % 1000);
    int attr = (first + row) % 4 == 0 ? 0x1E : 0x17;
    for (int col = left; col <= right; ++col) {
      int i = col - left - 1;
      char ch = col == left || col == right         ? '\xBA'
                : i < static_cast<int>(text.size()) ? text[i]
                                                    : ' ';
      cells[row * kCols + col] = static_cast<Cell>(static_cast<unsigned char>(ch) | (attr << 8));
    }
  }
  return cells;
}

TEST_F(TerminalOutput, FullDrawsAndScrollsShowExactlyTheCells) {
  const int tops[] = {0, 1, 2, 1, 0, 5, 4, 20, 3};
  for (int top : tops) {
    draw(text_screen(top), 0, kRows * kCols);
    ASSERT_EQ(difference(), "") << "top " << top;
  }
  // A window narrower than the screen, scrolled.
  for (int top : tops) {
    draw(text_screen(top, 10, 60), 0, kRows * kCols);
    ASSERT_EQ(difference(), "") << "narrow top " << top;
  }
}

TEST_F(TerminalOutput, RandomPartialUpdatesShowExactlyTheCells) {
  std::mt19937 random(12345);
  std::vector<Cell> cells = text_screen(0);
  draw(cells, 0, cells.size());
  for (int round = 0; round < 60; ++round) {
    std::size_t first = random() % cells.size();
    std::size_t count = 1 + random() % std::min<std::size_t>(300, cells.size() - first);
    for (std::size_t i = first; i < first + count; ++i) {
      if (random() % 3 == 0) continue;
      cells[i] = static_cast<Cell>(random() & 0xFFFF);  // any byte, any attribute
    }
    draw(cells, first, count);
    if (round % 10 == 9) {
      ASSERT_EQ(difference(), "") << "round " << round;
    }
  }
  // The bottom-right cell, whose writing may scroll some terminals.
  cells[kRows * kCols - 1] = 0x4FDB;
  draw(cells, kRows * kCols - 1, 1);
  EXPECT_EQ(difference(), "");
  VTermScreenCell c{};
  vterm_screen_get_cell(vscreen_, VTermPos{0, 0}, &c);
  EXPECT_EQ(c.chars[0] ? c.chars[0] : U' ', codepage_glyph(CodePage::cp437, cells[0] & 0xFF));
}

TEST_F(TerminalOutput, CharacterCellsShowTheirCharacterSafelyAndKeepColumns) {
  struct Case {
    char32_t put;
    char32_t shown;
  };
  const Case cases[] = {
      {U'\u0416', U'\u0416'},  // Cyrillic Zhe
      {U'\u00E9', U'\u00E9'},  // accented Latin
      {U'\u0085', U'\uFFFD'},  // C1 control: never sent as a control
      {U'\u001B', U'\u2190'},  // an escape as its glyph
      {U'\U0001F600', U'?'},   // two columns wide: one placeholder
      {U'\u0301', U'?'},       // combining, no column: one placeholder
      {U'\u4E2D', U'?'},       // East Asian wide
  };
  std::vector<Cell> cells(kRows * kCols, 0x0720);
  int col = 0;
  for (const Case& c : cases) {
    cells[col++] = character_cell(c.put, 0x1F);
    cells[col++] = byte_cell('x', 0x07);
  }
  draw(cells, 0, static_cast<std::size_t>(col));
  pump();
  col = 0;
  for (const Case& c : cases) {
    VTermScreenCell got{};
    vterm_screen_get_cell(vscreen_, VTermPos{0, col}, &got);
    EXPECT_EQ(static_cast<std::uint32_t>(got.chars[0]), static_cast<std::uint32_t>(c.shown))
        << "U+" << std::hex << static_cast<std::uint32_t>(c.put);
    EXPECT_EQ(got.width, 1);
    vterm_screen_get_cell(vscreen_, VTermPos{0, col + 1}, &got);
    EXPECT_EQ(got.chars[0], static_cast<std::uint32_t>('x')) << "after column " << col;
    col += 2;
  }
}

TEST_F(TerminalOutput, DrawsKeptWhileHandedBackAppearOnReturn) {
  std::vector<Cell> cells = text_screen(0);
  draw(cells, 0, cells.size());
  screen_->suspend();
  cells = text_screen(7);
  draw(cells, 0, cells.size());
  screen_->resume();
  EXPECT_EQ(difference(), "");
}

TEST_F(TerminalOutput, TheDisplayKeepsTheTerminalsSizeAndShowsItsBuffer) {
  TerminalDisplay display(*screen_);
  TextMode mode = display.query_mode();
  EXPECT_EQ(mode.cols, kCols);
  EXPECT_EQ(mode.rows, kRows);
  TextMode other = mode;
  other.rows = 50;
  EXPECT_EQ(display.set_mode(other), kModeRefused);
  EXPECT_EQ(display.query_mode().rows, kRows);
  // What the terminal showed before cannot be read: blank cells.
  EXPECT_EQ(display.read_screen(), std::vector<Cell>(kRows * kCols, 0x0720));
  Cell* buffer = display.screen_buffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(display.screen_buffer(), buffer);
  // Only the byte range asked for is shown.
  for (int i = 0; i < kRows * kCols; ++i) buffer[i] = 0x1E41;
  display.show(buffer, 2 * kCols, 2 * 3);
  for (int i = kCols; i < kCols + 3; ++i) shown_[i] = 0x1E41;
  EXPECT_EQ(difference(), "");
}

}  // namespace
}  // namespace bramble
