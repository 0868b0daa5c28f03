// Telling the character set of undeclared text from letter pairs: each candidate set decodes
// the bytes around every byte above ASCII, and the model of running text scores the pairs of
// symbols they give (util/charset_model.h, trained on text Debian ships).
#include "util/charset_guess.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/charset.h"
#include "util/charset_model.h"

namespace bramble {
namespace {

namespace model = charset_model;

// The candidates, in the order a tie goes.
constexpr int kCandidates[] = {kCharsetCp437,  kCharsetCp866,  kCharsetKoi8r, kCharsetCp1251,
                               kCharsetLatin1, kCharsetCp1125, kCharsetKoi8u};
constexpr int kCandidateCount = sizeof kCandidates / sizeof kCandidates[0];
// 1125 and KOI8-U read every byte as 866 and KOI8-R do but a few (the Ukrainian letters): they
// are scored only for a text that holds one of those bytes.
constexpr int kVariantOf[kCandidateCount] = {-1, -1, -1, -1, -1, 1, 2};

// Bytes above ASCII looked at, at most: enough to tell any of the sets apart.
constexpr int kMostEvidence = 96;
// Fewer scored pairs than this tell nothing.
constexpr int kLeastPairs = 2;
// A Cyrillic winner reads at least this many bytes as letters, no more than half of them
// capitals: the box drawings of 437 read as Cyrillic capitals in 1251 ("╔═╗" is "ЙН»"), and
// running text is mostly small letters.
constexpr int kLeastCyrillicLetters = 4;
// A capital right after a small letter costs this much more (quarter bits): decoded in the
// wrong one of two sets that swap cases, words come out as "пРИВЕТ".
constexpr int kCapitalInsideWord = 24;
// ... and one right after another capital this much: text is mostly small letters, while the
// box drawings of one set read as capitals in another.
constexpr int kCapitalAfterCapital = 8;
// A letter that is the third of the same byte in a row costs this much more: no word has that,
// while pseudo-graphics draws its lines so.
constexpr int kThirdInARow = 48;
// The winner's pairs cost at most this much each on average (quarter bits), or the text is no
// language the model knows (box drawings, symbols). Russian and Ukrainian read much more
// cheaply than the Western languages, and the box drawings of 437 and 866 read as Cyrillic
// letters in 1251 and KOI8-R: a Cyrillic winner must read as cheaply as real Cyrillic text.
constexpr int kMostAverageCost = 44;
constexpr int kMostAverageCyrillicCost = 34;
// ... and it beats the fallback by at least this much in all (quarter bits).
constexpr int kLeastLead = 24;

constexpr std::uint8_t kCapital = 0x80;

bool is_letter(std::uint8_t symbol) {
  const int plain = symbol & ~kCapital;
  return plain != model::kBoundary && plain != model::kOther && plain != model::kPunctuation;
}

// What the case of `second` after `first` adds.
int case_cost(std::uint8_t first, std::uint8_t second) {
  if (!(second & kCapital) || !is_letter(first)) return 0;
  return (first & kCapital) ? kCapitalAfterCapital : kCapitalInsideWord;
}

// Byte -> symbol (kCapital set for a capital letter) in each candidate set.
struct SymbolTables {
  std::array<std::array<std::uint8_t, 256>, kCandidateCount> of{};
  // Bytes a variant reads otherwise than the set it varies.
  std::array<std::array<bool, 256>, kCandidateCount> differs{};
  // What the pair of bytes (first * 256 + second) costs in each set, case included: one look-up
  // a pair, for the few hundred bytes of every message that declares no set.
  std::array<std::vector<std::uint16_t>, kCandidateCount> pair_cost;
  SymbolTables() {
    for (int c = 0; c < kCandidateCount; ++c) {
      const CharsetTable table(kCandidates[c]);
      for (int byte = 0; byte < 256; ++byte) {
        const char32_t code = table.decode(static_cast<unsigned char>(byte));
        std::uint8_t symbol = model::kBoundary;
        if (code >= 'a' && code <= 'z') {
          symbol = static_cast<std::uint8_t>(code - 'a' + 1);
        } else if (code >= 'A' && code <= 'Z') {
          symbol = static_cast<std::uint8_t>((code - 'A' + 1) | kCapital);
        } else if (code >= 0x80) {
          symbol = model::kOther;
          for (const model::LetterSymbol& letter : model::kLetters)
            if (letter.code == code)
              symbol = static_cast<std::uint8_t>(letter.symbol | (letter.capital ? kCapital : 0));
        }
        of[c][byte] = symbol;
      }
    }
    for (int c = 0; c < kCandidateCount; ++c)
      for (int byte = 0; byte < 256; ++byte)
        differs[c][byte] = kVariantOf[c] >= 0 && of[c][byte] != of[kVariantOf[c]][byte];
    for (int c = 0; c < kCandidateCount; ++c) {
      pair_cost[c].resize(256 * 256);
      for (int first = 0; first < 256; ++first)
        for (int second = 0; second < 256; ++second)
          pair_cost[c][first * 256 + second] = static_cast<std::uint16_t>(
              model::kCost[of[c][first] & ~kCapital][of[c][second] & ~kCapital] +
              case_cost(of[c][first], of[c][second]));
    }
  }
};

const SymbolTables& symbol_tables() {
  static const SymbolTables tables;
  return tables;
}

// Whether `text` is valid UTF-8 (true) with a character beyond ASCII in `beyond`.
bool valid_utf8(std::string_view text, bool& beyond) {
  beyond = false;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    if (p[0] < 0x80) {
      ++p, --left;
      continue;
    }
    char32_t c = 0;
    const std::size_t used = decode_char(kCharsetUtf8, p, left, c);
    if (c == 0xFFFD && used == 1) return false;
    beyond = true;
    p += used;
    left -= used;
  }
  return true;
}

int candidate_index(int charset) {
  for (int c = 0; c < kCandidateCount; ++c)
    if (kCandidates[c] == charset) return c;
  return -1;
}

}  // namespace

int guess_charset(std::string_view text, int fallback) {
  bool beyond = false;
  if (valid_utf8(text, beyond)) return beyond ? kCharsetUtf8 : fallback;

  const SymbolTables& tables = symbol_tables();
  std::array<long, kCandidateCount> cost{};
  // The same for the bytes each set reads as letters (or punctuation) alone: the box drawings
  // around a text, which 437 and 866 share, say nothing of how well its letters read.
  std::array<long, kCandidateCount> letter_cost{};
  std::array<int, kCandidateCount> letter_pairs{};
  std::array<int, kCandidateCount> letters{};
  std::array<int, kCandidateCount> capitals{};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::array<bool, kCandidateCount> scored{};
  for (int c = 0; c < kCandidateCount; ++c) scored[c] = kVariantOf[c] < 0;
  for (std::size_t i = 0, seen = 0; i < size && seen < kMostEvidence; ++i) {
    if (bytes[i] < 0x80) continue;
    ++seen;
    for (int c = 0; c < kCandidateCount; ++c) scored[c] = scored[c] || tables.differs[c][bytes[i]];
  }
  int pairs = 0;
  int evidence = 0;
  // Every pair of neighbours of which at least one is above ASCII is scored once: the pair
  // before each such byte, and the pair after it when the next byte is ASCII.
  for (std::size_t i = 0; i < size && evidence < kMostEvidence; ++i) {
    if (bytes[i] < 0x80) continue;
    ++evidence;
    const bool pair_after = i + 1 == size || bytes[i + 1] < 0x80;
    pairs += pair_after ? 2 : 1;
    const bool third_in_a_row = i >= 2 && bytes[i] == bytes[i - 1] && bytes[i] == bytes[i - 2];
    // Bytes beyond the text read as a line break (0x0D), whose symbol is the boundary.
    const unsigned before_byte = i > 0 ? bytes[i - 1] : 0x0D;
    const unsigned after_byte = i + 1 < size ? bytes[i + 1] : 0x0D;
    for (int c = 0; c < kCandidateCount; ++c) {
      if (!scored[c]) continue;
      const std::uint8_t here = tables.of[c][bytes[i]];
      const std::uint16_t* pair = tables.pair_cost[c].data();
      long add = pair[before_byte * 256 + bytes[i]];
      if (pair_after) add += pair[bytes[i] * 256 + after_byte];
      if (third_in_a_row && is_letter(here)) add += kThirdInARow;
      cost[c] += add;
      if ((here & ~kCapital) != model::kOther) {
        letter_cost[c] += add;
        letter_pairs[c] += pair_after ? 2 : 1;
        if (is_letter(here)) ++letters[c];
        if (is_letter(here) && (here & kCapital)) ++capitals[c];
      }
    }
  }
  if (pairs < kLeastPairs) return fallback;
  int best = 0;
  for (int c = 1; c < kCandidateCount; ++c)
    if (scored[c] && cost[c] < cost[best]) best = c;
  const int fallback_index = candidate_index(fallback);
  if (fallback_index >= 0 && cost[fallback_index] <= cost[best]) return fallback;
  const bool western = kCandidates[best] == kCharsetCp437 || kCandidates[best] == kCharsetLatin1;
  const int most = western ? kMostAverageCost : kMostAverageCyrillicCost;
  if (letter_pairs[best] < kLeastPairs ||
      (!western && (letters[best] < kLeastCyrillicLetters || 2 * capitals[best] > letters[best])) ||
      letter_cost[best] > static_cast<long>(most) * letter_pairs[best])
    return fallback;
  if (fallback_index >= 0 && cost[fallback_index] - cost[best] < kLeastLead) return fallback;
  return kCandidates[best];
}

}  // namespace bramble
