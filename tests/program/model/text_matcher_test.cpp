// Finding text by characters: the same word in every character set mail comes in, with and
// without case.
#include "model/text_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "encoded_text.h"

namespace {

using satchel::TextMatcher;

constexpr int kCp437 = 437;
constexpr int kCp866 = 866;
constexpr int kKoi8r = 20866;
constexpr int kLatin1 = 28591;
constexpr int kUtf8 = 65001;

const char* converter_name(int charset) {
  switch (charset) {
    case kCp437: return "CP437";
    case kCp866: return "CP866";
    case kKoi8r: return "KOI8-R";
    case kLatin1: return "ISO-8859-1";
    default: return "UTF-8";
  }
}

std::string encode(const std::string& utf8, int charset) {
  return test_text::encode(utf8, converter_name(charset));
}

struct Case {
  int charset;         // of the message
  const char* text;    // the message, as UTF-8 before encoding
  const char* needle;  // typed, UTF-8
  bool ignore_case;
  bool found;
};

TEST(TextMatcher, FindsTypedTextInEveryCharacterSet) {
  const Case cases[] = {
      // Cyrillic, typed in capitals, in the three Russian sets and UTF-8.
      {kCp866, "новый нодлист вышел", "НОДЛИСТ", true, true},
      {kKoi8r, "новый нодлист вышел", "НОДЛИСТ", true, true},
      {kUtf8, "новый нодлист вышел", "НОДЛИСТ", true, true},
      {kCp866, "новый нодлист вышел", "НОДЛИСТ", false, false},
      {kCp866, "Ёлка и ЁЖ", "ёж", true, true},
      {kKoi8r, "Ёлка", "елка", true, false},  // ё is its own letter
      // Latin: accents fold with case, never away.
      {kLatin1, "Grüße aus KÖLN", "köln", true, true},
      {kLatin1, "Grüße aus Köln", "GRÜSSE", true, false},
      {kLatin1, "Grüße aus Köln", "Koln", true, false},
      {kUtf8, "Łódź i Żółć", "ŁÓDŹ", true, true},
      {kUtf8, "Dobrý den, ČESKO", "česko", true, true},
      {kCp437, "Ça va? Élan", "ça VA", true, true},
      {kCp437, "Ça va? Élan", "élan", false, false},
      {kCp437, "Ça va? Élan", "Élan", false, true},
      // Greek, with accents and the final sigma.
      {kUtf8, "Καλημέρα ΚΌΣΜΟΣ", "κόσμος", true, true},
      {kUtf8, "ΆΛΦΑ", "άλφα", true, true},
      // Plain ASCII, and an empty text that finds nothing.
      {kUtf8, "nodelist", "NODELIST", true, true},
      {kUtf8, "nodelist", "", true, false},
  };
  for (const Case& c : cases) {
    const std::string bytes = encode(c.text, c.charset);
    const TextMatcher matcher(satchel::typed_characters(c.needle, kCp437), c.ignore_case);
    EXPECT_EQ(matcher.found_in(c.charset, bytes), c.found)
        << c.needle << " in " << c.text << " (" << converter_name(c.charset) << ")";
  }
}

TEST(TextMatcher, BytesDeclaredInOneSetAreNotFoundByAnother) {
  const TextMatcher matcher(satchel::typed_characters("привет", kCp437), true);
  const std::string cp866 = encode("Привет", kCp866);
  EXPECT_TRUE(matcher.found_in(kCp866, cp866));
  EXPECT_FALSE(matcher.found_in(kKoi8r, cp866));
  EXPECT_FALSE(matcher.found_in(kCp437, cp866));
}

TEST(TextMatcher, TypedBytesThatAreNoUtf8AreTheCodePagesCharacters) {
  // "Привет" typed in code page 866 matches the same word from a UTF-8 message.
  const std::string typed = encode("Привет", kCp866);
  const TextMatcher matcher(satchel::typed_characters(typed, kCp866), true);
  EXPECT_TRUE(matcher.found_in(kUtf8, "ну, привет!"));
  EXPECT_EQ(satchel::typed_characters("Zoë", kCp866), U"Zoë");
}

TEST(TextMatcher, FindGivesCharacterPositions) {
  const TextMatcher matcher(U"ЖУК", true);
  EXPECT_EQ(matcher.find(U"жук и ЖУК"), 0u);
  EXPECT_EQ(matcher.find(U"жук и ЖУК", 1), 6u);
  EXPECT_EQ(matcher.find(U"жук и ЖУК", 7), std::u32string::npos);
  EXPECT_EQ(matcher.length(), 3u);
  EXPECT_EQ(TextMatcher(U"ЖУК", false).find(U"жук и ЖУК"), 6u);
}

TEST(TextMatcher, FoldsEachScriptOneToOne) {
  const struct {
    char32_t upper, lower;
  } pairs[] = {{U'A', U'a'}, {U'Z', U'z'}, {U'À', U'à'}, {U'Þ', U'þ'},  {U'Ÿ', U'ÿ'},
               {U'Ą', U'ą'}, {U'Ł', U'ł'}, {U'Ž', U'ž'}, {U'Ș', U'ș'},  {U'Ạ', U'ạ'},
               {U'ẞ', U'ß'}, {U'Α', U'α'}, {U'Ω', U'ω'}, {U'Ύ', U'ύ'},  {U'ς', U'σ'},
               {U'А', U'а'}, {U'Я', U'я'}, {U'Ё', U'ё'}, {U'Ї', U'ї'},  {U'Ґ', U'ґ'},
               {U'Ң', U'ң'}, {U'Ӂ', U'ӂ'}, {U'Ӏ', U'ӏ'}};
  for (const auto& p : pairs) {
    EXPECT_EQ(satchel::fold_case(p.upper), p.lower) << static_cast<unsigned>(p.upper);
    EXPECT_EQ(satchel::fold_case(p.lower), p.lower) << static_cast<unsigned>(p.lower);
  }
  for (char32_t same : {U'×', U'ß', U'1', U'€', U'ĸ', U'中'})
    EXPECT_EQ(satchel::fold_case(same), same) << static_cast<unsigned>(same);
}

}  // namespace

// A control code is found by the glyph the screen shows for it, with and without case, in a
// text line (find) and in a whole message (found_in); line ends match only themselves.
TEST(TextMatcher, ControlCodesMatchTheirGlyphs) {
  struct Glyph {
    const char* bytes;    // in the message (Latin-1 for the C1 control)
    const char* needle;   // typed
    bool found;
  } cases[] = {
      {"ring\x07" "bell", "g\u2022b", true},  // BEL shows as •
      {"a\x1b" "b", "\u2190", true},          // Esc as ←
      {"tab\there", "b\u25CBh", true},        // tab as ○
      {"x\x7f" "y", "\u2302", true},          // DEL as ⌂
      {"c1 \x9b" "2J", "\uFFFD" "2J", true},  // a C1 control as U+FFFD
      {"line\rend", "\u266A", false},         // CR ends a line: no ♪ there
      {"ring\x07" "bell", "gb", false},
  };
  for (const Glyph& c : cases) {
    for (bool ignore_case : {true, false}) {
      const TextMatcher matcher(satchel::typed_characters(c.needle, kCp437), ignore_case);
      EXPECT_EQ(matcher.found_in(kLatin1, c.bytes), c.found) << c.needle;
      std::u32string text;
      satchel::decode_characters(kLatin1, c.bytes, text);
      EXPECT_EQ(matcher.find(text) != std::u32string::npos, c.found) << c.needle;
    }
  }
}

// found_in passes over bytes the byte search rules out without decoding them: it must give
// exactly what decoding everything and looking in the characters gives. Every text of up to
// three bytes from an alphabet around the word's characters, in every set, with and without
// case.
TEST(TextMatcher, ByteSearchRulesOutOnlyTextsWithoutAMatch) {
  const int charsets[] = {kCp437, kCp866, 850, 1251, kKoi8r, kLatin1, kUtf8, 4711};
  struct Word {
    const char* typed;
    const char* partners;  // characters that fold or show as the word's, or look like them
  } words[] = {
      {"ab", "AB"},
      {"Да", "дА"},            // other bytes in each Russian set, two a letter in UTF-8
      {"é", "É"},              // Latin-1 and UTF-8 bytes differ
      {"i", "I\u0130\u0131"},  // İ folds to i, dotless ı does not
      {"s", "S\u017F"},        // so does the long s
      {"\u263A", "\x01"},      // ☺, the glyph of ^A
      {"\uFFFD", "\u0080"},    // a C1 control or a bad UTF-8 sequence
      {"a\uFFFD", "A\u009B"},
      {"\r", "\n"},
      {"Ω", "ω"},
  };
  for (int charset : charsets) {
    for (const Word& word : words) {
      const std::u32string wanted =
          satchel::typed_characters(std::string(word.typed) + word.partners, kUtf8);
      // In UTF-8 the characters' bytes; in a set of one byte a character each byte whose
      // character folds as one of them; and bytes that stand for none.
      std::string alphabet = "a\xFF";
      if (charset == kUtf8) {
        alphabet += std::string(word.typed) + word.partners;
      } else {
        for (int b = 1; b < 256; ++b) {
          std::u32string c;
          satchel::decode_characters(charset, std::string(1, static_cast<char>(b)), c);
          for (char32_t w : wanted)
            if (satchel::fold_case(c.at(0)) == satchel::fold_case(w) ||
                (w < 0x20 && static_cast<char32_t>(b) == w))
              alphabet += static_cast<char>(b);
        }
      }
      std::sort(alphabet.begin(), alphabet.end());
      alphabet.erase(std::unique(alphabet.begin(), alphabet.end()), alphabet.end());
      const std::size_t n = alphabet.size();
      for (bool ignore_case : {true, false}) {
        const TextMatcher matcher(satchel::typed_characters(word.typed, kUtf8), ignore_case);
        std::string text;
        for (std::size_t combination = 0; combination < n * n * n + n * n + n; ++combination) {
          text.clear();
          for (std::size_t rest = combination;; rest = rest / n - 1) {
            text += alphabet[rest % n];
            if (rest < n) break;
          }
          std::u32string characters;
          satchel::decode_characters(charset, text, characters);
          ASSERT_EQ(matcher.find(characters) != std::u32string::npos,
                    matcher.found_in(charset, text))
              << "set " << charset << ", word " << word.typed << ", case ignored " << ignore_case
              << ", text bytes " << testing::PrintToString(text);
        }
      }
    }
  }
}
