// Key codes (low 16 bits of MGETKEY's result) that the browsing screens act on.
#pragma once
#include <cstdint>

namespace satchel::keys {

constexpr std::uint16_t kHandled = 0;  // a key filter's "done, nothing more to do"
constexpr std::uint16_t kTab = 0x0009;
constexpr std::uint16_t kCtrlEnter = 0x000A;  // line feed
constexpr std::uint16_t kEnter = 0x000D;
constexpr std::uint16_t kEsc = 0x001B;
constexpr std::uint16_t kSpace = 0x0020;
constexpr std::uint16_t kKeypadEnter = 0xE00D;
constexpr std::uint16_t kShiftTab = 0x0F00;
constexpr std::uint16_t kAltR = 0x1300;
constexpr std::uint16_t kAltI = 0x1700;
constexpr std::uint16_t kAltS = 0x1F00;
constexpr std::uint16_t kAltD = 0x2000;
constexpr std::uint16_t kAltL = 0x2600;
constexpr std::uint16_t kAltX = 0x2D00;
constexpr std::uint16_t kAltC = 0x2E00;
constexpr std::uint16_t kF1 = 0x3B00;
constexpr std::uint16_t kF2 = 0x3C00;
constexpr std::uint16_t kF3 = 0x3D00;
constexpr std::uint16_t kF4 = 0x3E00;
constexpr std::uint16_t kF5 = 0x3F00;
constexpr std::uint16_t kF6 = 0x4000;
constexpr std::uint16_t kF7 = 0x4100;
constexpr std::uint16_t kF8 = 0x4200;
constexpr std::uint16_t kF9 = 0x4300;
constexpr std::uint16_t kF10 = 0x4400;
constexpr std::uint16_t kHome = 0x4700;
constexpr std::uint16_t kUp = 0x4800;
constexpr std::uint16_t kPgUp = 0x4900;
constexpr std::uint16_t kLeft = 0x4B00;
constexpr std::uint16_t kRight = 0x4D00;
constexpr std::uint16_t kEnd = 0x4F00;
constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kPgDn = 0x5100;
constexpr std::uint16_t kIns = 0x5200;
constexpr std::uint16_t kDel = 0x5300;
constexpr std::uint16_t kShiftF7 = 0x5A00;
constexpr std::uint16_t kShiftF9 = 0x5C00;

// Scan codes of the two '*' keys: the main keyboard's 8 and the keypad's star.
constexpr std::uint8_t kScanEight = 0x09;
constexpr std::uint8_t kScanKeypadStar = 0x37;

inline std::uint16_t low16(std::uint32_t key) {
  return static_cast<std::uint16_t>(key & 0xFFFF);
}
inline std::uint8_t scan_code(std::uint32_t key) {
  return static_cast<std::uint8_t>((key >> 16) & 0xFF);
}

}  // namespace satchel::keys
