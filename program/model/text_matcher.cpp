// Finding a text by characters, in any character set, with or without case.
#include "model/text_matcher.h"

#include <bramble.h>

#include <cstdint>

namespace satchel {

namespace {

constexpr int kCharsetUtf8 = 65001;

bool within(char32_t c, char32_t first, char32_t last) {
  return c >= first && c <= last;
}

// Blocks where capitals and small letters alternate: the capital first (at an even code
// point, or an odd one with `odd_capitals`).
char32_t fold_pair(char32_t c, bool odd_capitals) {
  const bool capital = ((c & 1) != 0) == odd_capitals;
  return capital ? c + 1 : c;
}

char32_t fold_latin(char32_t c) {
  if (c < 0x100) return within(c, 0xC0, 0xDE) && c != 0xD7 ? c + 0x20 : c;
  if (c == 0x130) return U'i';  // İ
  if (c == 0x178) return 0xFF;  // Ÿ
  if (c == 0x17F) return U's';  // long s
  if (within(c, 0x100, 0x137) || within(c, 0x14A, 0x177)) return fold_pair(c, false);
  if (within(c, 0x139, 0x148) || within(c, 0x179, 0x17E)) return fold_pair(c, true);
  if (within(c, 0x1CD, 0x1DC)) return fold_pair(c, true);
  if (within(c, 0x1DE, 0x1EF) || within(c, 0x1F8, 0x21F) || within(c, 0x222, 0x233))
    return fold_pair(c, false);
  return c;
}

char32_t fold_greek(char32_t c) {
  if (c == 0x386) return 0x3AC;
  if (within(c, 0x388, 0x38A)) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (within(c, 0x38E, 0x38F)) return c + 0x3F;
  if (within(c, 0x391, 0x3AB) && c != 0x3A2) return c + 0x20;
  if (c == 0x3C2) return 0x3C3;  // final sigma
  return c;
}

char32_t fold_cyrillic(char32_t c) {
  if (within(c, 0x400, 0x40F)) return c + 0x50;
  if (within(c, 0x410, 0x42F)) return c + 0x20;
  if (within(c, 0x460, 0x481) || within(c, 0x48A, 0x4BF) || within(c, 0x4D0, 0x52F))
    return fold_pair(c, false);
  if (c == 0x4C0) return 0x4CF;
  if (within(c, 0x4C1, 0x4CE)) return fold_pair(c, true);
  return c;
}

// A character as the screen draws it: a control code as its glyph (BEL as •), a C1 control
// as U+FFFD. CR and LF end lines and are never drawn, so they stay.
char32_t shown_char(char32_t c) {
  if (c >= 0x20 && (c < 0x7F || c > 0x9F)) return c;
  if (c == U'\r' || c == U'\n') return c;
  return CHRSVISIBLE(c);
}

// ASCII as it is matched, shown and folded (most of any text): one look-up a character.
struct AsciiTables {
  char32_t shown[128];
  char32_t folded[128];
  AsciiTables() {
    for (char32_t c = 0; c < 128; ++c) {
      shown[c] = shown_char(c);
      folded[c] = fold_case(shown[c]);
    }
  }
};

// The text as it is matched: characters as shown, folded when case is ignored.
void prepare(std::u32string& text, bool ignore_case) {
  static const AsciiTables ascii;
  const char32_t* table = ignore_case ? ascii.folded : ascii.shown;
  for (char32_t& c : text) {
    if (c < 0x80) {
      c = table[c];
    } else {
      c = shown_char(c);
      if (ignore_case) c = fold_case(c);
    }
  }
}

}  // namespace

char32_t fold_case(char32_t c) {
  if (c < 0x80) return within(c, U'A', U'Z') ? c + 0x20 : c;
  if (c < 0x250) return fold_latin(c);
  if (within(c, 0x370, 0x3FF)) return fold_greek(c);
  if (within(c, 0x400, 0x52F)) return fold_cyrillic(c);
  if (c == 0x1E9E) return 0xDF;  // capital sharp s
  if (within(c, 0x1E00, 0x1E95) || within(c, 0x1EA0, 0x1EFF)) return fold_pair(c, false);
  return c;
}

void decode_characters(int charset, std::string_view bytes, std::u32string& out) {
  // Every byte gives at most one character.
  out.resize(bytes.size());
  // char32_t and uint32_t have the same size and representation.
  const std::size_t count = CHRSTOUCS(charset, bytes.data(), bytes.size(),
                                      reinterpret_cast<std::uint32_t*>(out.data()), out.size());
  out.resize(count);
}

std::u32string typed_characters(std::string_view typed, int fallback_charset) {
  // Valid UTF-8 comes back from decoding unchanged; a bad byte would come back as U+FFFD.
  std::string again(typed.size() * 3 + 1, '\0');
  again.resize(CHRSTOUTF8(kCharsetUtf8, typed.data(), typed.size(), 0, again.data(), again.size()));
  std::u32string characters;
  decode_characters(again == typed ? kCharsetUtf8 : fallback_charset, typed, characters);
  return characters;
}

TextMatcher::TextMatcher(std::u32string_view needle, bool ignore_case)
    : needle_(needle), ignore_case_(ignore_case) {
  prepare(needle_, ignore_case_);
}

std::size_t TextMatcher::find(std::u32string_view text, std::size_t from) const {
  if (needle_.empty()) return std::u32string::npos;
  thread_local std::u32string prepared;
  prepared.assign(text);
  prepare(prepared, ignore_case_);
  return prepared.find(needle_, from);
}

bool TextMatcher::found_in(int charset, std::string_view bytes) const {
  if (needle_.empty()) return false;
  thread_local std::u32string characters;
  decode_characters(charset, bytes, characters);
  prepare(characters, ignore_case_);
  return characters.find(needle_) != std::u32string::npos;
}

}  // namespace satchel
