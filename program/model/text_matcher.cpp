// Finding a text by characters, in any character set, with or without case.
#include "model/text_matcher.h"

#include <bramble.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// A character as the matcher compares it.
char32_t prepared_char(char32_t c, bool ignore_case) {
  c = shown_char(c);
  return ignore_case ? fold_case(c) : c;
}

// The UTF-8 bytes of `c`, which is no surrogate.
std::string utf8_bytes(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Below this every character that folds or shows as another lies; from it on each character
// is compared as itself.
constexpr char32_t kChangedBelow = 0x2000;

}  // namespace

// In a set of one byte a character, each byte stands for one character, so a match is a run
// of bytes, each one of those that stand for the text's character at its place: the byte
// search finds the bytes of one place (the one fewest bytes stand for) with memchr and
// compares the run around each. In UTF-8 a character comes from its own bytes alone, so a
// text can hold a match only where it holds the bytes of a character that stands for one of
// the text's characters (the one with the fewest such characters).
struct TextMatcher::ByteSearch {
  int charset = 0;
  bool single_bytes = true;
  // A set of one byte a character: the character as compared, by byte.
  std::array<char32_t, 256> prepared{};
  std::size_t place = 0;          // the text's character looked for first
  std::vector<char> place_bytes;  // the bytes that stand for it
  // UTF-8: the byte strings that stand for the character looked for; none with `any`, which
  // says the bytes of a bad sequence could (U+FFFD), so every text needs the whole look.
  std::vector<std::string> sequences;
  bool any = false;
};

const TextMatcher::ByteSearch& TextMatcher::byte_search(int charset) const {
  for (const std::shared_ptr<const ByteSearch>& search : searches_)
    if (search->charset == charset) return *search;
  auto search = std::make_shared<ByteSearch>();
  search->charset = charset;
  search->single_bytes = charset != kCharsetUtf8;
  if (search->single_bytes) {
    char all[256];
    for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
    std::u32string characters;
    decode_characters(charset, std::string_view(all, sizeof all), characters);
    for (std::size_t b = 0; b < 256; ++b)
      search->prepared[b] = b < characters.size() ? prepared_char(characters[b], ignore_case_) : 0;
    std::size_t fewest = 257;
    for (std::size_t at = 0; at < needle_.size(); ++at) {
      std::vector<char> bytes;
      for (int b = 0; b < 256; ++b)
        if (search->prepared[b] == needle_[at]) bytes.push_back(static_cast<char>(b));
      if (bytes.size() < fewest) {
        fewest = bytes.size();
        search->place = at;
        search->place_bytes = std::move(bytes);
      }
    }
  } else {
    search->any = true;
    std::size_t fewest = SIZE_MAX;
    for (char32_t wanted : needle_) {
      // A bad sequence decodes as U+FFFD, whatever its bytes.
      if (wanted == 0xFFFD) continue;
      std::vector<std::string> sequences;
      if (wanted >= kChangedBelow) sequences.push_back(utf8_bytes(wanted));
      for (char32_t c = 0; c < kChangedBelow; ++c)
        if (prepared_char(c, ignore_case_) == wanted) sequences.push_back(utf8_bytes(c));
      if (sequences.size() < fewest) {
        fewest = sequences.size();
        search->sequences = std::move(sequences);
        search->any = false;
      }
    }
  }
  searches_.push_back(std::move(search));
  return *searches_.back();
}

bool TextMatcher::may_be_in(int charset, std::string_view bytes) const {
  if (needle_.empty()) return false;
  const ByteSearch& search = byte_search(charset);
  if (!search.single_bytes) {
    if (search.any) return true;
    for (const std::string& sequence : search.sequences)
      if (bytes.find(sequence) != std::string_view::npos) return true;
    return false;
  }
  const std::size_t length = needle_.size();
  if (bytes.size() < length) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t place = search.place;
  for (char wanted : search.place_bytes) {
    // The place's byte can only be where the whole run fits around it.
    const unsigned char* at = data + place;
    const unsigned char* end = data + bytes.size() - (length - place - 1);
    while (at < end) {
      at = static_cast<const unsigned char*>(
          std::memchr(at, static_cast<unsigned char>(wanted), static_cast<std::size_t>(end - at)));
      if (at == nullptr) break;
      const unsigned char* run = at - place;
      std::size_t i = 0;
      while (i < length && search.prepared[run[i]] == needle_[i]) ++i;
      if (i == length) return true;
      ++at;
    }
  }
  return false;
}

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
  if (needle_.empty() || !may_be_in(charset, bytes)) return false;
  thread_local std::u32string characters;
  decode_characters(charset, bytes, characters);
  prepare(characters, ignore_case_);
  return characters.find(needle_) != std::u32string::npos;
}

}  // namespace satchel
