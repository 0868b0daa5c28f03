// Decodes what a terminal sends into PC key events: a pure state machine fed byte by byte
// with the time since the previous byte, so that Esc alone and Esc as the start of a
// sequence are told apart without a clock.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "util/code_page.h"
#include "window/services.h"

namespace bramble {

// Shift-state bits of a key event (the high byte of a key code).
constexpr std::uint8_t kShiftLeft = 0x02;
constexpr std::uint8_t kCtrlDown = 0x04;
constexpr std::uint8_t kAltDown = 0x08;

// Keys a terminal names by a sequence rather than a character.
enum class TermKey : std::uint8_t {
  none,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  up,
  down,
  left,
  right,
  home,
  end,
  page_up,
  page_down,
  insert,
  del,
  shift_tab,
  keypad_enter,
  keypad_star,
  keypad_plus,
  keypad_minus,
  keypad_slash,
  keypad_dot,
  keypad_equals,
  keypad_comma,
  keypad_0,
  keypad_1,
  keypad_2,
  keypad_3,
  keypad_4,
  keypad_5,
  keypad_6,
  keypad_7,
  keypad_8,
  keypad_9,
};

// One sequence a terminal sends for a key with modifiers (kShiftLeft, kCtrlDown, kAltDown).
struct KeySequence {
  std::string bytes;
  TermKey key = TermKey::none;
  std::uint8_t mods = 0;
};
using KeyTable = std::vector<KeySequence>;

// The key sequences of the terminfo entry in use (setupterm or newterm done), those that
// start with Esc. The decoder knows the xterm, tmux and Linux console forms without them;
// the table adds what other entries define.
KeyTable terminfo_key_table();
// The same for a named entry, leaving the entry in use untouched; empty when unknown.
KeyTable terminfo_key_table(const char* term);

struct KeyDecoderOptions {
  std::uint8_t erase = 0x7F;  // the terminal's erase character: Backspace
  CodePage codepage = CodePage::cp437;
  int escdelay_ms = 25;  // Esc alone after this long without another byte
  // Bytes 0x80-0xFF: UTF-8, or (single_byte) the characters of a single-byte locale's set,
  // where a byte of no character (0) is an 8-bit meta key: Alt with the byte's low 7 bits.
  bool single_byte = false;
  std::array<char32_t, 128> high_bytes{};
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderOptions options = {}, KeyTable table = {});

  // One byte that came `gap_ms` after the previous one (0 when they came together).
  void feed(std::uint8_t byte, int gap_ms);
  // No byte came for `idle_ms` since the last one: completes what waits for more, once it
  // has waited hold_ms().
  void idle(int idle_ms);
  // How long after the last byte the held bytes are taken as they are; -1 when none wait.
  int hold_ms() const;
  // The next decoded key, oldest first.
  bool next(KeyEvent& event);
  // Drops held bytes and decoded keys.
  void reset();

 private:
  void step_escape();
  void resolve_held();
  void finish_sequence(const std::string& seq, bool alt);
  bool table_lookup(const std::string& seq, bool& is_prefix, const KeySequence*& exact) const;
  void emit_byte(std::uint8_t byte, bool alt);
  void emit_char(char32_t c, std::uint8_t mods);
  void emit_key(TermKey key, std::uint8_t mods);
  void push(std::uint8_t ch, std::uint8_t scan, bool extended, std::uint8_t shift);

  KeyDecoderOptions options_;
  KeyTable table_;
  std::string held_;       // an escape sequence in progress, starting with Esc
  std::string utf8_;       // a UTF-8 character in progress
  int utf8_need_ = 0;      // continuation bytes still missing
  bool utf8_alt_ = false;  // the character came after Esc
  std::deque<KeyEvent> out_;
};

// The key code MGETKEY returns for an event: character in bits 0-7, for extended keys the
// scan code in bits 8-15 (character cleared unless the scan code is 0xE0), the scan code
// in bits 16-23 and the shift state in bits 24-31.
std::uint32_t key_code(const KeyEvent& event);

}  // namespace bramble
