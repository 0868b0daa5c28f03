// The 16-bit key codes the form input loop acts on.
#pragma once
#include <cstdint>

namespace bramble {

constexpr std::uint16_t kFormKeyEnter = 0x000D;
constexpr std::uint16_t kFormKeyPadEnter = 0xE00D;
constexpr std::uint16_t kFormKeyEsc = 0x001B;
constexpr std::uint16_t kFormKeyTab = 0x0009;
constexpr std::uint16_t kFormKeyShiftTab = 0x0F00;
constexpr std::uint16_t kFormKeyUp = 0x4800;
constexpr std::uint16_t kFormKeyDown = 0x5000;
constexpr std::uint16_t kFormKeyLeft = 0x4B00;
constexpr std::uint16_t kFormKeyRight = 0x4D00;
constexpr std::uint16_t kFormKeyHome = 0x4700;
constexpr std::uint16_t kFormKeyEnd = 0x4F00;
constexpr std::uint16_t kFormKeyCtrlHome = 0x7700;
constexpr std::uint16_t kFormKeyCtrlEnd = 0x7500;
constexpr std::uint16_t kFormKeyPgUp = 0x4900;
constexpr std::uint16_t kFormKeyPgDn = 0x5100;
constexpr std::uint16_t kFormKeyInsert = 0x5200;
constexpr std::uint16_t kFormKeyDelete = 0x5300;
constexpr std::uint16_t kFormKeyBackspace = 0x0008;
// Where a terminal cannot tell it from Backspace the user gets Backspace, so it erases too.
constexpr std::uint16_t kFormKeyCtrlBackspace = 0x007F;
constexpr std::uint16_t kFormKeySpace = 0x0020;

}  // namespace bramble
