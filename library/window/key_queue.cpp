// The key queue and the key codes read from the keyboard service.
#include "window/key_queue.h"

#include <cstring>

#include "bramble.h"
#include "window/services.h"
#include "window/terminal_keys.h"
#include "window/window_api.h"

namespace bramble {
namespace {

// A ring of 64 codes; empty when the indices meet.
std::uint32_t queue[kKeyQueueSize];
std::uint16_t write_index = 0;
std::uint16_t read_index = 0;

// The keys that still act while the screen is too small: Esc, F10 and Alt-X.
bool is_exit_key(std::uint32_t key) {
  const std::uint16_t low = static_cast<std::uint16_t>(key);
  return low == 0x001B || low == 0x4400 || low == 0x2D00;
}

std::uint16_t advance(std::uint16_t index) {
  return static_cast<std::uint16_t>(index == kKeyQueueSize - 1 ? 0 : index + 1);
}

void put_le(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::uint32_t get_key(std::uint32_t flags, std::uint8_t* raw) {
  bool want_raw = (flags & kKeyRawRecord) && raw != nullptr;
  if (read_index != write_index) {
    std::uint32_t key = queue[read_index];
    read_index = advance(read_index);
    if (want_raw) {
      std::memset(raw, 0, 10);
      raw[0] = static_cast<std::uint8_t>(key);
      raw[1] = static_cast<std::uint8_t>(key >> 16);
      put_le(raw + 4, key >> 24, 2);
    }
    return key;
  }

  const bool wait = !(flags & kKeyNoWait);
  KeyEvent event;
  Keyboard& keys = keyboard();
  for (;;) {
    // The screen takes a new size only where a key loop waits: never in the middle of work
    // that polls for a key.
    if (wait) follow_display_size();
    const int read = keys.read_key(event, wait);
    if (read == kReadResized && wait) continue;
    if (read != 0) {
      // Nothing waiting without a wait is no failure; a failed read must not let callers spin.
      if (wait && read != kReadResized) keys.pause(kFailedReadPauseMs);
      return 0;
    }
    if (!screen_too_small() || is_exit_key(key_code(event))) break;
  }
  if (want_raw) {
    raw[0] = event.ch;
    raw[1] = event.scan;
    raw[2] = event.status;
    raw[3] = event.nls;
    put_le(raw + 4, event.shift, 2);
    put_le(raw + 6, event.time, 4);
  }
  return key_code(event);
}

int put_key(std::uint32_t key) {
  const std::uint16_t next = advance(write_index);
  // A 64th key would make the indices meet and the queue read as empty: it is refused.
  if (next == read_index) return W_INVALID_PARAMETER;
  queue[write_index] = key;
  write_index = next;
  return 0;
}

int free_keys() {
  write_index = read_index = 0;
  return keyboard().flush();
}

}  // namespace bramble
