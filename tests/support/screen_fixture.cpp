// The in-memory screen fixture.
#include "screen_fixture.h"

#include "bramble.h"
#include "window/screen_state.h"
#include "window/services.h"

namespace test_screen {

// Connects the window system to an in-memory display and a queue of scripted keys. SetUp()
// installs both before it resets and starts the windows, and TearDown() undoes this in reverse.
// press() fills the queue that read_key() empties.
int ScriptedKeyboard::read_key(bramble::KeyEvent& event, bool wait) {
  if (before_read) before_read();
  if (queue.empty()) {
    ++ran_out;
    ADD_FAILURE() << "the key loop asked for more keys than the test gave";
    event = bramble::KeyEvent{};
    event.ch = 27;
    event.scan = 1;
    return 0;
  }
  return MemoryKeyboard::read_key(event, wait);
}

void ScreenTest::SetUp() {
  bramble::set_services(&display, &keyboard);
  bramble::reset_window_system();
  WINIT(0);
}

void ScreenTest::TearDown() {
  WRESTORE(0);
  bramble::reset_window_system();
  bramble::set_services(nullptr, nullptr);
}

void ScreenTest::press(std::initializer_list<std::uint16_t> keys) {
  for (std::uint16_t key : keys) {
    bramble::KeyEvent event;
    // Tested first, since 0xE00D has a nonzero low byte and would otherwise land in the last
    // branch. 0x4800 takes the second, giving scan 0x48.
    if ((key >> 8) == 0xE0) {  // keypad Enter and keypad '/': the character is kept
      event.ch = static_cast<std::uint8_t>(key & 0xFF);
      event.scan = 0xE0;
      event.status = 0x02;
    } else if ((key & 0xFF) == 0) {
      event.scan = static_cast<std::uint8_t>(key >> 8);
      event.status = 0x02;
    } else {
      event.ch = static_cast<std::uint8_t>(key & 0xFF);
      event.scan = static_cast<std::uint8_t>(key >> 8);
    }
    keyboard.push(event);
  }
}

}  // namespace test_screen
