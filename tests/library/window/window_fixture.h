// A started screen on an 80 x 25 in-memory display, fresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bramble.h"
#include "window/memory_display.h"
#include "window/screen_state.h"
#include "window/window_api.h"

namespace window_test {

// Code page 437 box characters used by the tests.
constexpr char kDoubleBox[] = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";  // ╔═╗║╝═╚║
constexpr char kSingleBox[] = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";  // ┌─┐│┘─└│

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bramble::reset_window_system();
    bramble::set_services(&display, &keyboard);
    ASSERT_EQ(WINIT(0), 0);
    display.clear_record();
  }
  void TearDown() override {
    bramble::reset_window_system();
    bramble::set_services(nullptr, nullptr);
  }
  // An unframed window of scheme slot 10 (attribute 0x07 everywhere).
  int plain(int x1, int y1, int x2, int y2, int flags = 0) {
    return WDEFINE(x1, y1, x2, y2, 10, flags, nullptr, nullptr);
  }
  int framed(int x1, int y1, int x2, int y2, int flags = 0, const char* frame = kDoubleBox) {
    return WDEFINE(x1, y1, x2, y2, 10, flags, frame, nullptr);
  }
  // Starts the screen again over a display that shows text on a row.
  void restart_over(int row, const std::string& text, std::uint8_t attr = 0x07) {
    WRESTORE(0);
    display.put_text(row, 0, text, attr);
    ASSERT_EQ(WINIT(0), 0);
    display.clear_record();
  }
  // Every show call lies inside the rectangle (screen coordinates, inclusive).
  bool shows_inside(int left, int top, int right, int bottom) const {
    for (const auto& s : display.shows()) {
      for (std::size_t i = s.first_cell; i < s.first_cell + s.cell_count; ++i) {
        int x = static_cast<int>(i % display.cols()), y = static_cast<int>(i / display.cols());
        if (x < left || x > right || y < top || y > bottom) return false;
      }
    }
    return true;
  }

  bramble::MemoryDisplay display{80, 25};
  bramble::MemoryKeyboard keyboard;
};

}  // namespace window_test
