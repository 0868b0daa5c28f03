// Code page 437 and 866 glyphs as Unicode, and the way back for typed characters.
#include "util/code_page.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "util/charset_tables.h"

namespace bramble {
namespace {

// Bytes 0x00-0x1F and 0x7F are drawn as the PC's glyphs, never sent as control bytes; the
// C library's tables give them as the control codes they are.
constexpr char16_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
constexpr char32_t kHouseGlyph = 0x2302;  // 0x7F

constexpr std::array<char32_t, 256> glyphs_of(const char16_t (&table)[256]) {
  std::array<char32_t, 256> glyphs{};
  for (int byte = 0; byte < 256; ++byte) glyphs[byte] = table[byte];
  for (int byte = 0; byte < 32; ++byte) glyphs[byte] = kControlGlyphs[byte];
  glyphs[0x7F] = kHouseGlyph;
  return glyphs;
}

constexpr std::array<char32_t, 256> kCp437 = glyphs_of(charset_tables::kCp437);
constexpr std::array<char32_t, 256> kCp866 = glyphs_of(charset_tables::kCp866);

const std::array<char32_t, 256>& table_of(CodePage page) {
  return page == CodePage::cp866 ? kCp866 : kCp437;
}

using ReverseMap = std::unordered_map<char32_t, std::uint8_t>;

ReverseMap build_reverse(const std::array<char32_t, 256>& table) {
  ReverseMap map;
  // Byte 0 shares the blank glyph with the space; a typed space stays 0x20.
  for (int byte = 1; byte < 256; ++byte) map.emplace(table[byte], static_cast<std::uint8_t>(byte));
  return map;
}

}  // namespace

CodePage codepage_from_environment() {
  const char* value = std::getenv("SATCHEL_CODEPAGE");
  return value && std::strcmp(value, "866") == 0 ? CodePage::cp866 : CodePage::cp437;
}

char32_t codepage_glyph(CodePage page, std::uint8_t byte) {
  return table_of(page)[byte];
}

int codepage_byte(CodePage page, char32_t c) {
  static const ReverseMap cp437 = build_reverse(kCp437);
  static const ReverseMap cp866 = build_reverse(kCp866);
  const ReverseMap& map = page == CodePage::cp866 ? cp866 : cp437;
  auto it = map.find(c);
  return it == map.end() ? -1 : it->second;
}

}  // namespace bramble
