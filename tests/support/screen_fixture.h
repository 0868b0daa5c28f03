// A test fixture that runs the window system on the in-memory display with a scripted keyboard.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "window/memory_display.h"

namespace test_screen {

// Hands out the queued keys; `before_read` runs before each one (to look at the screen while
// a key loop waits). Running out of keys fails the test and answers Esc, so no loop hangs.
class ScriptedKeyboard : public bramble::MemoryKeyboard {
 public:
  int read_key(bramble::KeyEvent& event, bool wait) override;
  std::function<void()> before_read;
  int ran_out = 0;
};

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest(int cols = 80, int rows = 25) : display(cols, rows) {}
  void SetUp() override;
  void TearDown() override;

  // Queues keys by their 16-bit key codes (0x4800 Up, 13 Enter, 'y', 0xE00D keypad Enter).
  void press(std::initializer_list<std::uint16_t> keys);
  // A row of the display as text.
  std::string row_text(int row, int col = 0, int count = -1) const {
    return display.text(row, col, count);
  }

  bramble::MemoryDisplay display;
  ScriptedKeyboard keyboard;
};

}  // namespace test_screen
