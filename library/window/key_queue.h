// The keyboard as the window system and its callers see it: key codes, with a small queue
// of pushed keys that come out before anything typed.
#pragma once

#include <cstdint>

namespace bramble {

constexpr std::uint32_t kKeyNoWait = 0x0001;     // return at once when no key is there
constexpr std::uint32_t kKeyRawRecord = 0x8000;  // also fill the 10-byte raw key record
constexpr int kKeyQueueSize = 64;                // holds at most 63 keys
constexpr int kFailedReadPauseMs = 100;

// The next key code: a pushed key, else one read from the keyboard. A failed read pauses
// 100 ms and gives 0. `raw` (10 bytes: character, scan, status, national shift, shift state
// 16 bits, time 32 bits, little-endian) is filled when flags has kKeyRawRecord.
std::uint32_t get_key(std::uint32_t flags, std::uint8_t* raw);
// Pushes a key code; it comes out of get_key after the keys pushed before it. 0, or
// W_INVALID_PARAMETER (421) when 63 keys already wait: the key is dropped, the queue kept.
int put_key(std::uint32_t key);
// Empties the queue and drops the keys typed ahead; the keyboard's result (0 on success).
int free_keys();

}  // namespace bramble
