// Fuzzes Find's byte search: for any word and any text in any set, with and without case,
// found_in (which passes over texts the byte search rules out) says exactly what decoding the
// whole text and looking in its characters says.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/text_matcher.h"

namespace {

constexpr int kSets[] = {437, 850, 866, 1251, 20866, 28591, 65001, 12345};

}  // namespace

// The input: a byte choosing the message's set and whether case is ignored, a byte giving
// the typed word's length, the word (UTF-8 or bytes of code page 866), then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int charset = kSets[data[0] % (sizeof kSets / sizeof kSets[0])];
  const bool ignore_case = (data[0] & 0x80) != 0;
  const std::size_t typed_length = std::min<std::size_t>(data[1] % 16, size - 2);
  const std::string_view typed(reinterpret_cast<const char*>(data + 2), typed_length);
  const std::string_view text(reinterpret_cast<const char*>(data + 2 + typed_length),
                              size - 2 - typed_length);
  const satchel::TextMatcher matcher(satchel::typed_characters(typed, 866), ignore_case);
  std::u32string characters;
  satchel::decode_characters(charset, text, characters);
  const bool expected = !matcher.empty() && matcher.find(characters) != std::u32string::npos;
  if (matcher.found_in(charset, text) != expected) std::abort();
  if (expected && !matcher.may_be_in(charset, text)) std::abort();
  return 0;
}
