// Finding a text in message texts by their characters, not their bytes: the typed text and
// every message are decoded first (each by its own character set), so one search finds the
// same word in CP866, KOI8-R, UTF-8 and Latin-1 mail alike. Ignoring case folds Latin,
// Greek and Cyrillic letters (and the Latin Extended Additional block) one to one. Control
// codes match as the glyphs the screen shows for them (BEL as •, C1 controls as U+FFFD), so
// what is seen can be found; CR and LF, which end lines, match only themselves.
#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace satchel {

// The lower-case partner of an upper-case letter of those scripts; any other character
// stays. Final sigma folds to sigma and dotted capital I to i, so each fold is one character.
char32_t fold_case(char32_t c);

// Text typed by the user (on the command line or in a dialog) as characters: UTF-8 when it
// is valid UTF-8, else bytes of `fallback_charset` (the terminal's code page).
std::u32string typed_characters(std::string_view typed, int fallback_charset);

// `bytes` decoded from `charset` (a CHRS code page number) into `out`, replacing its text.
void decode_characters(int charset, std::string_view bytes, std::u32string& out);

class TextMatcher {
 public:
  TextMatcher() = default;
  TextMatcher(std::u32string_view needle, bool ignore_case);

  bool empty() const { return needle_.empty(); }
  // Characters in a match.
  std::size_t length() const { return needle_.size(); }
  bool ignores_case() const { return ignore_case_; }

  // Where the first match at or after character `from` of `text` starts (as many characters
  // in as the match), or npos.
  std::size_t find(std::u32string_view text, std::size_t from = 0) const;
  // Whether `bytes`, decoded from `charset`, hold a match. Bytes that cannot hold one (told
  // by a byte search for the text's bytes in that set) are not decoded.
  bool found_in(int charset, std::string_view bytes) const;
  // False when `bytes`, decoded from `charset`, certainly hold no match; true when they may.
  bool may_be_in(int charset, std::string_view bytes) const;

 private:
  // What the byte search looks for in one character set (text_matcher.cpp).
  struct ByteSearch;
  const ByteSearch& byte_search(int charset) const;

  std::u32string needle_;  // folded when case is ignored
  bool ignore_case_ = true;
  // Made for each set on its first use, and kept: a packet uses few. Not for several threads.
  mutable std::vector<std::shared_ptr<const ByteSearch>> searches_;
};

}  // namespace satchel
