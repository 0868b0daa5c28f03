// The key sequences a terminfo entry defines, for the key decoder.
#include <curses.h>
#include <term.h>

#include <string>

#include "window/terminal_keys.h"

namespace bramble {

namespace {

// Builds a KeyTable by looking up key capabilities by name in a terminfo entry: a fixed list
// first, then the numbered function keys, then the numbered extended names. The lookups go through
// add_capability, which adds a row only for a usable escape sequence, so an entry that lacks a key
// just gives a shorter table. tigetstr reads the curses global cur_term, so the overload that
// takes a terminal name makes that entry current for the build and then puts the earlier one back.
constexpr std::uint8_t kEsc = 0x1B;

// The xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4) as shift-state bits.
std::uint8_t modifier_bits(int param) {
  // Taking 1 off leaves one bit per modifier: 6 becomes 5, binary 101, which gives kShiftLeft |
  // kCtrlDown.
  int m = param - 1;
  return static_cast<std::uint8_t>((m & 1 ? kShiftLeft : 0) | (m & 2 ? kAltDown : 0) |
                                   (m & 4 ? kCtrlDown : 0));
}

struct CapabilityKey {
  const char* name;
  TermKey key;
  std::uint8_t mods;
};

constexpr CapabilityKey kPlainCaps[] = {
    {"kcuu1", TermKey::up, 0},
    {"kcud1", TermKey::down, 0},
    {"kcub1", TermKey::left, 0},
    {"kcuf1", TermKey::right, 0},
    {"khome", TermKey::home, 0},
    {"kend", TermKey::end, 0},
    {"kpp", TermKey::page_up, 0},
    {"knp", TermKey::page_down, 0},
    {"kich1", TermKey::insert, 0},
    {"kdch1", TermKey::del, 0},
    {"kcbt", TermKey::shift_tab, kShiftLeft},
    {"kent", TermKey::keypad_enter, 0},
    {"kpMUL", TermKey::keypad_star, 0},
    {"kpADD", TermKey::keypad_plus, 0},
    {"kpSUB", TermKey::keypad_minus, 0},
    {"kpDIV", TermKey::keypad_slash, 0},
    {"kpDOT", TermKey::keypad_dot, 0},
    {"kSR", TermKey::up, kShiftLeft},
    {"kSF", TermKey::down, kShiftLeft},
    {"kLFT", TermKey::left, kShiftLeft},
    {"kRIT", TermKey::right, kShiftLeft},
    {"kHOM", TermKey::home, kShiftLeft},
    {"kEND", TermKey::end, kShiftLeft},
    {"kPRV", TermKey::page_up, kShiftLeft},
    {"kNXT", TermKey::page_down, kShiftLeft},
    {"kIC", TermKey::insert, kShiftLeft},
    {"kDC", TermKey::del, kShiftLeft},
};

// The extended names xterm-like entries give modified cursor keys: kLFT5 is Ctrl-Left.
struct ExtendedName {
  const char* stem;
  TermKey key;
};
constexpr ExtendedName kExtendedStems[] = {
    {"kUP", TermKey::up},       {"kDN", TermKey::down},       {"kLFT", TermKey::left},
    {"kRIT", TermKey::right},   {"kHOM", TermKey::home},      {"kEND", TermKey::end},
    {"kPRV", TermKey::page_up}, {"kNXT", TermKey::page_down}, {"kIC", TermKey::insert},
    {"kDC", TermKey::del},
};

void add_capability(KeyTable& table, const char* name, TermKey key, std::uint8_t mods) {
  char* value = tigetstr(const_cast<char*>(name));
  // tigetstr returns null for a capability the entry lacks and -1 for a name that is no string
  // capability; neither may be dereferenced.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  // A lone ESC or a sequence with another first byte is left out. value[1] is read only after
  // value[0] proved to be ESC, so an empty string ends at the first test.
  if (static_cast<std::uint8_t>(value[0]) != kEsc || value[1] == '\0') return;
  table.push_back({value, key, mods});
}

}  // namespace

KeyTable terminfo_key_table() {
  KeyTable table;
  if (cur_term == nullptr) return table;
  for (const CapabilityKey& cap : kPlainCaps) add_capability(table, cap.name, cap.key, cap.mods);
  // kf1-kf12 plain, kf13-24 Shift, kf25-36 Ctrl, kf49-60 Alt (the xterm numbering).
  static constexpr std::uint8_t kBlockMods[] = {0, kShiftLeft, kCtrlDown, 0, kAltDown};
  for (int block = 0; block < 5; ++block) {
    if (block == 3) continue;  // kf37-48: Ctrl-Shift
    for (int i = 0; i < 12; ++i) {
      // Block 2 with i = 4 gives kf29, which is F5 with Ctrl. The cast below needs f1 to f12 to be
      // consecutive in TermKey.
      std::string name = "kf" + std::to_string(block * 12 + i + 1);
      add_capability(table, name.c_str(), static_cast<TermKey>(static_cast<int>(TermKey::f1) + i),
                     kBlockMods[block]);
    }
  }
  for (const ExtendedName& stem : kExtendedStems) {
    // Parameter 1 would mean no modifier, and the unmodified keys come from kPlainCaps.
    for (int m = 2; m <= 8; ++m) {
      std::string name = std::string(stem.stem) + std::to_string(m);
      add_capability(table, name.c_str(), stem.key, modifier_bits(m));
    }
  }
  return table;
}

KeyTable terminfo_key_table(const char* term) {
  TERMINAL* saved = cur_term;
  int error = 0;
  KeyTable table;
  // With a place for the error code setupterm returns a failure; given null it would print a
  // message and end the program.
  if (setupterm(term, -1, &error) == OK) {
    table = terminfo_key_table();
    del_curterm(cur_term);
  }
  // Runs after a failure too, so the caller's terminal is current again on both paths.
  set_curterm(saved);
  return table;
}

}  // namespace bramble
