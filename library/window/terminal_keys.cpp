// Decodes what a terminal sends into PC key events (see terminal_keys.h).
#include "window/terminal_keys.h"

#include <cstring>

#include "bramble.h"

namespace bramble {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kGreyPrefix = 0xE0;  // character of the separate cursor block's keys
// An unfinished sequence longer than Esc plus one byte is dropped after this long.
constexpr int kSequenceTimeoutMs = 250;
// Longer sequences are not kept; the rest is skipped up to the final byte.
constexpr std::size_t kMaxSequence = 32;

// Scan code of the US-layout key that types an ASCII character, 0 when none.
std::uint8_t us_scan(std::uint8_t c) {
  static constexpr const char* kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                          "\\zxcvbnm,./"};
  static constexpr const char* kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                             "|ZXCVBNM<>?"};
  static constexpr std::uint8_t kFirst[] = {0x02, 0x10, 0x1E, 0x2B};
  if (c == ' ') return 0x39;
  if (c == '*') return 0x09;  // the 8 key; the keypad's star is told apart by its sequence
  if (c == 0) return 0;       // strchr would find the terminating NUL
  for (int row = 0; row < 4; ++row) {
    if (const char* at = std::strchr(kRows[row], c))
      return static_cast<std::uint8_t>(kFirst[row] + (at - kRows[row]));
    if (const char* at = std::strchr(kShifted[row], c))
      return static_cast<std::uint8_t>(kFirst[row] + (at - kShifted[row]));
  }
  return 0;
}

// Extended codes of the function keys: plain, Shift, Ctrl, Alt.
constexpr std::uint8_t kFunctionCodes[12][4] = {
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
};

// Extended codes of the cursor block: plain (and Shift), Ctrl, Alt.
struct CursorCodes {
  TermKey key;
  std::uint8_t plain, ctrl, alt;
};
constexpr CursorCodes kCursorCodes[] = {
    {TermKey::home, 0x47, 0x77, 0x97},    {TermKey::up, 0x48, 0x8D, 0x98},
    {TermKey::page_up, 0x49, 0x84, 0x99}, {TermKey::left, 0x4B, 0x73, 0x9B},
    {TermKey::right, 0x4D, 0x74, 0x9D},   {TermKey::end, 0x4F, 0x75, 0x9F},
    {TermKey::down, 0x50, 0x91, 0xA0},    {TermKey::page_down, 0x51, 0x76, 0xA1},
    {TermKey::insert, 0x52, 0x92, 0xA2},  {TermKey::del, 0x53, 0x93, 0xA3},
};

// Keypad keys that type a character: the character and the key's scan code.
struct KeypadChar {
  TermKey key;
  std::uint8_t ch, scan;
};
constexpr KeypadChar kKeypadChars[] = {
    {TermKey::keypad_star, '*', 0x37},   {TermKey::keypad_minus, '-', 0x4A},
    {TermKey::keypad_plus, '+', 0x4E},   {TermKey::keypad_dot, '.', 0x53},
    {TermKey::keypad_equals, '=', 0x0D}, {TermKey::keypad_comma, ',', 0x33},
    {TermKey::keypad_0, '0', 0x52},      {TermKey::keypad_1, '1', 0x4F},
    {TermKey::keypad_2, '2', 0x50},      {TermKey::keypad_3, '3', 0x51},
    {TermKey::keypad_4, '4', 0x4B},      {TermKey::keypad_5, '5', 0x4C},
    {TermKey::keypad_6, '6', 0x4D},      {TermKey::keypad_7, '7', 0x47},
    {TermKey::keypad_8, '8', 0x48},      {TermKey::keypad_9, '9', 0x49},
};

// The xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8) as shift-state bits.
std::uint8_t modifier_bits(int param) {
  if (param < 2) return 0;
  int m = param - 1;
  std::uint8_t bits = 0;
  if (m & 1) bits |= kShiftLeft;
  if (m & (2 | 8)) bits |= kAltDown;
  if (m & 4) bits |= kCtrlDown;
  return bits;
}

// Numbers of a CSI parameter string "a;b;c"; an empty field is -1.
std::vector<int> split_params(const std::string& text) {
  std::vector<int> out;
  int value = -1;
  for (char c : text) {
    if (c == ';') {
      out.push_back(value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 100000) value = 100000;
    } else {
      return {};  // private markers and sub-parameters: not a key
    }
  }
  out.push_back(value);
  return out;
}

TermKey tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return TermKey::home;
    case 2:
      return TermKey::insert;
    case 3:
      return TermKey::del;
    case 4:
    case 8:
      return TermKey::end;
    case 5:
      return TermKey::page_up;
    case 6:
      return TermKey::page_down;
    case 11:
      return TermKey::f1;
    case 12:
      return TermKey::f2;
    case 13:
      return TermKey::f3;
    case 14:
      return TermKey::f4;
    case 15:
      return TermKey::f5;
    case 17:
      return TermKey::f6;
    case 18:
      return TermKey::f7;
    case 19:
      return TermKey::f8;
    case 20:
      return TermKey::f9;
    case 21:
      return TermKey::f10;
    case 23:
      return TermKey::f11;
    case 24:
      return TermKey::f12;
    default:
      return TermKey::none;
  }
}

// The Linux console's F13-F20: Shift-F1 to Shift-F8.
TermKey console_shift_key(int n) {
  static constexpr int kCodes[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i)
    if (kCodes[i] == n) return static_cast<TermKey>(static_cast<int>(TermKey::f1) + i);
  return TermKey::none;
}

TermKey letter_key(char final) {
  switch (final) {
    case 'A':
      return TermKey::up;
    case 'B':
      return TermKey::down;
    case 'C':
      return TermKey::right;
    case 'D':
      return TermKey::left;
    case 'H':
      return TermKey::home;
    case 'F':
      return TermKey::end;
    case 'P':
      return TermKey::f1;
    case 'Q':
      return TermKey::f2;
    case 'R':
      return TermKey::f3;
    case 'S':
      return TermKey::f4;
    default:
      return TermKey::none;
  }
}

TermKey ss3_key(char final) {
  switch (final) {
    case 'M':
      return TermKey::keypad_enter;
    case 'j':
      return TermKey::keypad_star;
    case 'k':
      return TermKey::keypad_plus;
    case 'm':
      return TermKey::keypad_minus;
    case 'o':
      return TermKey::keypad_slash;
    case 'n':
      return TermKey::keypad_dot;
    case 'l':
      return TermKey::keypad_comma;
    case 'X':
      return TermKey::keypad_equals;
    default:
      if (final >= 'p' && final <= 'y')
        return static_cast<TermKey>(static_cast<int>(TermKey::keypad_0) + (final - 'p'));
      return letter_key(final);
  }
}

bool is_param(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool is_intermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool is_final(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

}  // namespace

KeyDecoder::KeyDecoder(KeyDecoderOptions options, KeyTable table)
    : options_(options), table_(std::move(table)) {}

void KeyDecoder::reset() {
  held_.clear();
  utf8_.clear();
  utf8_need_ = 0;
  out_.clear();
}

int KeyDecoder::hold_ms() const {
  if (held_.empty()) return -1;
  bool alt = held_.size() >= 2 && static_cast<std::uint8_t>(held_[1]) == kEsc;
  std::size_t body = held_.size() - (alt ? 1 : 0);
  return body <= 2 ? options_.escdelay_ms : std::max(options_.escdelay_ms, kSequenceTimeoutMs);
}

void KeyDecoder::idle(int idle_ms) {
  if (!held_.empty() && idle_ms >= hold_ms()) resolve_held();
}

bool KeyDecoder::next(KeyEvent& event) {
  if (out_.empty()) return false;
  event = out_.front();
  out_.pop_front();
  return true;
}

void KeyDecoder::feed(std::uint8_t byte, int gap_ms) {
  if (!held_.empty() && gap_ms >= hold_ms()) resolve_held();

  if (utf8_need_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      utf8_.push_back(static_cast<char>(byte));
      if (--utf8_need_ == 0) {
        const auto* p = reinterpret_cast<const unsigned char*>(utf8_.data());
        char32_t c = p[0] & (utf8_.size() == 2 ? 0x1F : utf8_.size() == 3 ? 0x0F : 0x07);
        for (std::size_t i = 1; i < utf8_.size(); ++i) c = (c << 6) | (p[i] & 0x3F);
        bool overlong = (utf8_.size() == 2 && c < 0x80) || (utf8_.size() == 3 && c < 0x800) ||
                        (utf8_.size() == 4 && c < 0x10000);
        if (!overlong) emit_char(c, utf8_alt_ ? kAltDown : 0);
        utf8_.clear();
      }
      return;
    }
    utf8_.clear();  // a broken character is dropped; the byte starts afresh
    utf8_need_ = 0;
  }

  if (!held_.empty()) {
    if (held_.size() >= kMaxSequence && !is_final(byte) && byte >= 0x20 && byte < 0x7F) return;
    held_.push_back(static_cast<char>(byte));
    step_escape();
    return;
  }
  if (byte == kEsc) {
    held_.assign(1, static_cast<char>(kEsc));
    return;
  }
  emit_byte(byte, false);
}

bool KeyDecoder::table_lookup(const std::string& seq, bool& is_prefix,
                              const KeySequence*& exact) const {
  is_prefix = false;
  exact = nullptr;
  for (const KeySequence& entry : table_) {
    if (entry.bytes == seq)
      exact = &entry;
    else if (entry.bytes.size() > seq.size() && entry.bytes.compare(0, seq.size(), seq) == 0)
      is_prefix = true;
  }
  return exact != nullptr;
}

// Looks at the held bytes after each new one: a complete sequence becomes a key, a prefix
// keeps waiting, anything else is taken apart.
void KeyDecoder::step_escape() {
  bool alt = held_.size() >= 2 && static_cast<std::uint8_t>(held_[1]) == kEsc;
  std::string seq = alt ? held_.substr(1) : held_;
  if (alt && seq.size() == 1) return;  // Esc Esc: two Escs, or Esc and Alt with a sequence
  if (alt && seq.size() == 2 && seq[1] != '[' && seq[1] != 'O') {
    // Only a sequence takes Alt from a second Esc: the first Esc is a key of its own, and
    // what follows it is decoded afresh (Esc Esc Esc: one Esc, two still held).
    held_.erase(0, 1);
    emit_byte(kEsc, false);
    step_escape();
    return;
  }

  bool is_prefix = false;
  const KeySequence* exact = nullptr;
  table_lookup(seq, is_prefix, exact);
  if (exact && !is_prefix) {
    held_.clear();
    emit_key(exact->key, static_cast<std::uint8_t>(exact->mods | (alt ? kAltDown : 0)));
    return;
  }
  if (is_prefix) return;

  std::uint8_t introducer = static_cast<std::uint8_t>(seq[1]);
  std::uint8_t last = static_cast<std::uint8_t>(seq.back());
  if (introducer == '[' || introducer == 'O') {
    if (seq.size() == 2) return;
    // The Linux console's F1-F5: Esc [ [ A..E.
    if (introducer == '[' && seq[2] == '[') {
      if (seq.size() == 3) return;
      held_.clear();
      if (last >= 'A' && last <= 'E')
        emit_key(static_cast<TermKey>(static_cast<int>(TermKey::f1) + (last - 'A')),
                 alt ? kAltDown : 0);
      return;
    }
    if (is_final(last)) {
      held_.clear();
      finish_sequence(seq, alt);
      return;
    }
    if (is_param(last) || is_intermediate(last)) return;  // more to come
    // A byte that cannot be part of a sequence: drop what came so far, read it afresh.
    held_.clear();
    feed(last, 0);
    return;
  }

  // Esc followed at once by anything else: Alt with that key.
  held_.clear();
  emit_byte(introducer, true);
}

// What is held when no more bytes came in time.
void KeyDecoder::resolve_held() {
  std::string held;
  held.swap(held_);
  bool alt = held.size() >= 2 && static_cast<std::uint8_t>(held[1]) == kEsc;
  std::size_t body = held.size() - (alt ? 1 : 0);
  if (body == 1) {
    // Esc alone, or Esc pressed twice quickly: two Esc keys, as typed.
    if (alt) emit_byte(kEsc, false);
    emit_byte(kEsc, false);
  } else if (body == 2) {
    bool is_prefix = false;
    const KeySequence* exact = nullptr;
    std::string seq = alt ? held.substr(1) : held;
    if (table_lookup(seq, is_prefix, exact))
      emit_key(exact->key, static_cast<std::uint8_t>(exact->mods | (alt ? kAltDown : 0)));
    else {
      if (alt) emit_byte(kEsc, false);
      emit_byte(static_cast<std::uint8_t>(held.back()), true);  // Alt-[ or Alt-O typed
    }
  } else {
    // An unfinished sequence: dropped whole rather than typed as letters.
    bool is_prefix = false;
    const KeySequence* exact = nullptr;
    std::string seq = alt ? held.substr(1) : held;
    if (table_lookup(seq, is_prefix, exact))
      emit_key(exact->key, static_cast<std::uint8_t>(exact->mods | (alt ? kAltDown : 0)));
  }
}

// A complete CSI or SS3 sequence: a key, or swallowed when it names none.
void KeyDecoder::finish_sequence(const std::string& seq, bool alt) {
  std::uint8_t extra = alt ? kAltDown : 0;
  char final = seq.back();
  std::string middle = seq.substr(2, seq.size() - 3);
  for (char c : middle)
    if (is_intermediate(static_cast<std::uint8_t>(c))) return;  // e.g. replies: not keys
  std::vector<int> params = split_params(middle);
  if (params.empty()) return;
  auto param = [&](std::size_t i) { return i < params.size() ? params[i] : -1; };

  if (seq[1] == 'O') {
    // SS3, optionally with the modifier as digits: Esc O 5 P.
    TermKey key = ss3_key(final);
    if (key == TermKey::none) return;
    emit_key(key, static_cast<std::uint8_t>(modifier_bits(param(0)) | extra));
    return;
  }

  switch (final) {
    case '~': {
      int n = param(0);
      std::uint8_t mods = static_cast<std::uint8_t>(modifier_bits(param(1)) | extra);
      if (n == 27) {  // modifyOtherKeys: Esc [ 27 ; mods ; code ~
        if (param(2) > 0) emit_char(static_cast<char32_t>(param(2)), mods);
        return;
      }
      TermKey key = tilde_key(n);
      if (key == TermKey::none) {
        key = console_shift_key(n);
        if (key != TermKey::none) mods |= kShiftLeft;
      }
      if (key != TermKey::none) emit_key(key, mods);
      return;
    }
    case 'u':  // Esc [ code ; mods u
      if (param(0) > 0)
        emit_char(static_cast<char32_t>(param(0)),
                  static_cast<std::uint8_t>(modifier_bits(param(1)) | extra));
      return;
    case 'Z':
      emit_key(TermKey::shift_tab, static_cast<std::uint8_t>(kShiftLeft | extra));
      return;
    default: {
      TermKey key = letter_key(final);
      if (key == TermKey::none) return;
      // Esc [ 1 ; mods X, or plain Esc [ X.
      if (param(0) > 1) return;
      emit_key(key, static_cast<std::uint8_t>(modifier_bits(param(1)) | extra));
    }
  }
}

void KeyDecoder::push(std::uint8_t ch, std::uint8_t scan, bool extended, std::uint8_t shift) {
  KeyEvent event;
  event.ch = ch;
  event.scan = scan;
  event.status = extended ? 0x02 : 0x00;
  event.shift = shift;
  out_.push_back(event);
}

// A byte typed on its own (or after Esc, as Alt with it).
void KeyDecoder::emit_byte(std::uint8_t byte, bool alt) {
  std::uint8_t alt_bit = alt ? kAltDown : 0;
  // Backspace is the erase character; the other of 0x08 and 0x7F is Ctrl-Backspace.
  std::uint8_t backspace = options_.erase == 0x08 ? 0x08 : 0x7F;
  std::uint8_t other_erase = backspace == 0x08 ? 0x7F : 0x08;
  if (byte == backspace) {
    if (alt) return push(0, 0x0E, true, alt_bit);
    return push(0x08, 0x0E, false, 0);
  }
  if (byte == other_erase) {
    if (alt) return push(0, 0x0E, true, kCtrlDown | alt_bit);
    return push(0x7F, 0x0E, false, kCtrlDown);
  }
  switch (byte) {
    case 0x00:
      return push(0, 0x03, true, kCtrlDown | alt_bit);  // Ctrl-@
    case 0x09:
      return alt ? push(0, 0xA5, true, alt_bit) : push(0x09, 0x0F, false, 0);
    case 0x0D:
      return alt ? push(0, 0x1C, true, alt_bit) : push(0x0D, 0x1C, false, 0);
    case 0x0A:  // Ctrl-J: the nearest key is Ctrl-Enter
      return alt ? push(0, 0x1C, true, kCtrlDown | alt_bit) : push(0x0A, 0x1C, false, kCtrlDown);
    case kEsc:
      return alt ? push(0, 0x01, true, alt_bit) : push(kEsc, 0x01, false, 0);
    default:
      break;
  }
  if (byte < 0x20) {
    // Ctrl with a letter (1-26) or with \ ] ^ _ (28-31).
    std::uint8_t scan = us_scan(static_cast<std::uint8_t>(byte | 0x60));
    if (byte >= 0x1C) scan = us_scan(static_cast<std::uint8_t>(byte | 0x40));
    if (alt) return push(0, scan, true, kCtrlDown | alt_bit);
    return push(byte, scan, false, kCtrlDown);
  }
  if (byte < 0x80) return emit_char(byte, alt_bit);
  if (options_.single_byte) {
    const char32_t c = options_.high_bytes[byte - 0x80];
    if (c != 0) return emit_char(c, alt_bit);
    return emit_byte(static_cast<std::uint8_t>(byte & 0x7F), true);
  }
  // A lone byte of 0x80 and above starts a UTF-8 character.
  if (byte >= 0xC2 && byte <= 0xF4) {
    utf8_.assign(1, static_cast<char>(byte));
    utf8_need_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    utf8_alt_ = alt;
  }
}

// A character with modifiers, from a typed byte, a UTF-8 character or a CSI-u report.
void KeyDecoder::emit_char(char32_t c, std::uint8_t mods) {
  bool alt = mods & kAltDown;
  bool ctrl = mods & kCtrlDown;
  bool shift = mods & kShiftLeft;
  switch (c) {
    case 13:
      if (alt) return push(0, 0x1C, true, mods);
      return ctrl ? push(0x0A, 0x1C, false, mods) : push(0x0D, 0x1C, false, mods);
    case 9:
      if (shift && !alt && !ctrl) return push(0, 0x0F, true, mods);
      if (alt) return push(0, 0xA5, true, mods);
      return ctrl ? push(0, 0x94, true, mods) : push(0x09, 0x0F, false, mods);
    case 27:
      return alt ? push(0, 0x01, true, mods) : push(kEsc, 0x01, false, mods);
    case 8:
    case 127:
      if (alt) return push(0, 0x0E, true, mods);
      return ctrl ? push(0x7F, 0x0E, false, mods) : push(0x08, 0x0E, false, mods);
    default:
      break;
  }
  if (c < 0x20) return emit_byte(static_cast<std::uint8_t>(c), alt);
  if (c >= 0x80) {
    // A glyph that stands for a control byte in the code page (• for BEL, ← for Esc) is no
    // control typed: it comes as a character like one the code page lacks.
    int byte = codepage_byte(options_.codepage, c);
    if (byte >= 0x80) return push(static_cast<std::uint8_t>(byte), 0, false, mods);
    // A character the display's code page lacks still reaches the fields that take any
    // (a C1 control is none).
    if (c >= 0xA0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
      KeyEvent event;
      event.unicode = c;
      out_.push_back(event);
    }
    return;
  }
  std::uint8_t ch = static_cast<std::uint8_t>(c);
  std::uint8_t scan = us_scan(ch);
  if (alt) {
    if (!scan) return push(ch, 0, false, mods);
    // The digit row has its own Alt codes (Alt-1 0x78 .. Alt-= 0x83).
    std::uint8_t code = scan >= 0x02 && scan <= 0x0D ? scan + 0x76 : scan;
    return push(0, code, true, mods);
  }
  if (ctrl) {
    if ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') return push(ch & 0x1F, scan, false, mods);
    switch (ch) {
      case '@':
      case '2':
      case ' ':
        return push(0, 0x03, true, mods);
      case '[':
        return push(kEsc, scan, false, mods);
      case '\\':
      case ']':
      case '^':
      case '_':
        return push(ch & 0x1F, scan, false, mods);
      case '6':
        return push(0x1E, scan, false, mods);
      case '-':
        return push(0x1F, scan, false, mods);
      default:
        break;
    }
  }
  push(ch, scan, false, mods);
}

// A key named by a sequence, with its modifiers.
void KeyDecoder::emit_key(TermKey key, std::uint8_t mods) {
  bool alt = mods & kAltDown;
  bool ctrl = mods & kCtrlDown;
  bool shift = mods & kShiftLeft;
  if (key >= TermKey::f1 && key <= TermKey::f12) {
    int index = static_cast<int>(key) - static_cast<int>(TermKey::f1);
    int column = alt ? 3 : ctrl ? 2 : shift ? 1 : 0;
    return push(0, kFunctionCodes[index][column], true, mods);
  }
  for (const CursorCodes& codes : kCursorCodes) {
    if (codes.key != key) continue;
    if (alt) return push(0, codes.alt, true, mods);
    return push(kGreyPrefix, ctrl ? codes.ctrl : codes.plain, true, mods);
  }
  switch (key) {
    case TermKey::shift_tab:
      return push(0, 0x0F, true, mods);
    case TermKey::keypad_enter:
      if (alt) return push(0, 0xA6, true, mods);
      return push(ctrl ? 0x0A : 0x0D, kGreyPrefix, true, mods);
    case TermKey::keypad_slash:
      if (alt) return push(0, 0xA4, true, mods);
      return push('/', kGreyPrefix, true, mods);
    default:
      break;
  }
  for (const KeypadChar& pad : kKeypadChars)
    if (pad.key == key) return push(pad.ch, pad.scan, false, mods);
}

std::uint32_t key_code(const KeyEvent& event) {
  if (event.unicode != 0) return MKEY_OF_UNICODE(event.unicode);
  std::uint32_t code = event.ch | (static_cast<std::uint32_t>(event.scan) << 16) |
                       (static_cast<std::uint32_t>(event.shift & 0xFF) << 24);
  if (event.status & 0x01) code &= ~0x00FF00FFu;  // a shift key alone: no character
  if (event.status & 0x02) {
    if (event.scan != 0xE0) code &= ~0xFFu;
    code |= static_cast<std::uint32_t>(event.scan) << 8;
  }
  return code;
}

}  // namespace bramble
