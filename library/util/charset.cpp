// Character sets of message texts: names, the CHRS control line and table-driven decoding.
#include "util/charset.h"

#include <strings.h>

#include <array>

#include "util/code_page.h"

namespace bramble {
namespace {

// The upper halves of the single-byte sets that are not the screen's own code pages; the
// lower halves are ASCII. A byte the set leaves undefined decodes as U+FFFD.
constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};
// Indexed by byte minus 0x80, so the row labels give the byte of each row's first entry: byte 0xC0
// reads index 0x40 and gives U+0410. Entries must stay in byte order with none left out, or every
// later byte decodes to the wrong character.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};
// The letters here do not follow Unicode order, so no offset formula can replace the table. Bytes
// C0-DF hold lower case and E0-FF the matching capitals: 0xC1 is U+0430 and 0xE1 is U+0410.
constexpr std::array<char16_t, 128> kKoi8rHigh = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,  // 80
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,  // 88
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,  // 90
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,  // 98
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,  // A0
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,  // A8
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,  // B0
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,  // B8
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,  // C0
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,  // C8
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,  // D0
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,  // D8
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,  // E0
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,  // E8
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,  // F0
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,  // F8
};

struct CharsetName {
  const char* name;
  int charset;
};

// Several spellings lead to one set. Lookup ignores case and compares whole names, so a spelling
// needs only one entry, and the order of entries has no effect while no name is repeated.
constexpr CharsetName kNames[] = {
    {"UTF-8", kCharsetUtf8},       {"UTF8", kCharsetUtf8},         {"CP437", kCharsetCp437},
    {"IBMPC", kCharsetCp437},      {"IBM437", kCharsetCp437},      {"437", kCharsetCp437},
    {"CP850", kCharsetCp850},      {"IBM850", kCharsetCp850},      {"850", kCharsetCp850},
    {"CP866", kCharsetCp866},      {"IBM866", kCharsetCp866},      {"866", kCharsetCp866},
    {"+7_FIDO", kCharsetCp866},    {"CP1251", kCharsetCp1251},     {"WINDOWS-1251", kCharsetCp1251},
    {"1251", kCharsetCp1251},      {"KOI8-R", kCharsetKoi8r},      {"KOI8", kCharsetKoi8r},
    {"LATIN-1", kCharsetLatin1},   {"LATIN1", kCharsetLatin1},     {"ISO-8859-1", kCharsetLatin1},
    {"ISO8859-1", kCharsetLatin1}, {"ISO_8859-1", kCharsetLatin1},
};

// Case is ignored. The size test must come first because a string_view need not end in a zero
// byte, and strncasecmp could otherwise read past it. Only a prefix is compared; the colon in the
// keywords is what marks the end of the word.
bool starts_with_word(std::string_view line, std::string_view word) {
  return line.size() >= word.size() && strncasecmp(line.data(), word.data(), word.size()) == 0;
}

// The first blank-separated word after `keyword` (which includes its colon).
std::string_view value_after(std::string_view line, std::string_view keyword) {
  // The caller must already have matched the keyword, since substr throws when the line is shorter
  // than it. Blanks after the colon are optional: "CHRS:UTF-8" and "CHRS: UTF-8 4" both yield
  // "UTF-8", and a line with nothing after the colon yields an empty view.
  std::string_view rest = line.substr(keyword.size());
  std::size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  rest = rest.substr(start);
  return rest.substr(0, rest.find_first_of(" \t"));
}

// Stores one character in c and returns the bytes it used. Needs at least one byte. Every
// malformed sequence gives U+FFFD and uses up just one byte, so decoding resumes at the very next
// one: E2 82 41 becomes U+FFFD, U+FFFD, "A".
std::size_t decode_utf8(const unsigned char* p, std::size_t length, char32_t& c) {
  constexpr char32_t kBad = 0xFFFD;
  unsigned char lead = p[0];
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  std::size_t need;
  char32_t value;
  char32_t smallest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2, value = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3, value = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    c = kBad;  // a continuation byte, an overlong lead (C0, C1) or beyond U+10FFFF (F5-FF)
    return 1;
  }
  // Has to precede the loop, which reads up to p[need - 1]. A sequence cut off by the end of the
  // input counts as malformed.
  if (length < need) {
    c = kBad;
    return 1;
  }
  for (std::size_t i = 1; i < need; ++i) {
    if ((p[i] & 0xC0) != 0x80) {
      c = kBad;
      return 1;
    }
    // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to
    // 0x20AC.
    value = (value << 6) | (p[i] & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 is an overlong form of zero, ED A0 80
  // gives the surrogate U+D800, and F4 90 80 80 gives 0x110000.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    c = kBad;
    return 1;
  }
  c = value;
  return need;
}

// Takes only bytes from 0x80 up, because a lower one would index outside the tables; decode_char
// handles ASCII before calling this. A charset without a case of its own, kCharsetNone included,
// is read as CP437.
char32_t decode_high_byte(int charset, unsigned char byte) {
  switch (charset) {
    case kCharsetCp866:
      return codepage_glyph(CodePage::cp866, byte);
    case kCharsetCp850:
      return kCp850High[byte - 0x80];
    case kCharsetCp1251:
      return kCp1251High[byte - 0x80];
    case kCharsetKoi8r:
      return kKoi8rHigh[byte - 0x80];
    case kCharsetLatin1:
      // Latin-1 bytes equal their code points, so 80-9F come out as control characters;
      // visible_char replaces those when asked to.
      return byte;
    default:
      return codepage_glyph(CodePage::cp437, byte);
  }
}

}  // namespace

// The lengths must be equal, so "CP437X" does not pass for "CP437". An empty or unknown name gives
// kCharsetNone.
int charset_from_name(std::string_view name) {
  for (const CharsetName& entry : kNames) {
    std::string_view known(entry.name);
    if (name.size() == known.size() && strncasecmp(name.data(), known.data(), known.size()) == 0)
      return entry.charset;
  }
  return kCharsetNone;
}

// Expects the line without its leading 0x01 byte. The keyword that matches settles the result,
// even when its value is an unknown name and the answer is kCharsetNone.
int charset_from_control_line(std::string_view line) {
  for (std::string_view keyword : {"CHRS:", "CHARSET:", "CODEPAGE:"})
    if (starts_with_word(line, keyword)) return charset_from_name(value_after(line, keyword));
  return kCharsetNone;
}

// A recognised CHRS or CHARSET line wins wherever it stands, even after a CODEPAGE line; among
// CODEPAGE lines the first recognised one counts. Lines naming an unknown set are passed over, and
// fallback is returned when nothing usable is found.
int charset_of_text(std::string_view text, int fallback) {
  int codepage = kCharsetNone;
  std::size_t start = 0;
  while (start < text.size()) {
    // The explicit length 3 keeps the zero byte in the separator set; a plain literal would end
    // before it. The empty line found between CR and LF is skipped below.
    std::size_t end = text.find_first_of(std::string_view("\r\n\0", 3), start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line[0] == '\x01') {
      line.remove_prefix(1);
      int found = charset_from_control_line(line);
      if (found != kCharsetNone) {
        // CODEPAGE is only remembered here, so the scan must go on to the end of the text in case
        // a stronger keyword follows.
        if (!starts_with_word(line, "CODEPAGE:")) return found;
        if (codepage == kCharsetNone) codepage = found;
      }
    }
    start = end + 1;
  }
  return codepage != kCharsetNone ? codepage : fallback;
}

// Needs at least one byte. The result is between 1 and length, which is what lets the loops below
// subtract it from the bytes left without underflow and be sure to finish.
std::size_t decode_char(int charset, const unsigned char* bytes, std::size_t length, char32_t& c) {
  if (charset == kCharsetUtf8) return decode_utf8(bytes, length, c);
  c = bytes[0] < 0x80 ? bytes[0] : decode_high_byte(charset, bytes[0]);
  return 1;
}

// Zero bytes in the input are decoded like any others and do not end the text. The reservation is
// only a starting size, since a high byte can grow to two or three bytes of UTF-8.
std::string decode_to_utf8(int charset, std::string_view bytes, bool visible) {
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  while (left > 0) {
    char32_t c = 0;
    std::size_t used = decode_char(charset, p, left, c);
    append_utf8(out, visible ? visible_char(c) : c);
    p += used;
    left -= used;
  }
  return out;
}

// Returns the full encoded length without the terminator, whatever fitted, so a result of size or
// more means the output was cut. Latin-1 E9 E9 with size 4 keeps one two-byte character, ends it
// with a zero at out[2] and returns 4. With size 0 nothing is written and out may be null.
std::size_t decode_into_utf8(int charset, std::string_view bytes, bool visible, char* out,
                             std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  std::size_t total = 0;
  std::size_t kept = 0;
  bool full = false;  // once a character did not fit, none after it is kept
  while (left > 0) {
    char32_t c = 0;
    const std::size_t used = decode_char(charset, p, left, c);
    char encoded[4];
    const auto length =
        static_cast<std::size_t>(encode_utf8(visible ? visible_char(c) : c, encoded));
    // Testing size first matters because size - 1 would wrap around at zero. The one byte held
    // back is for the terminator, and a character is copied whole or not at all.
    if (!full && size > 0 && kept + length <= size - 1) {
      for (std::size_t i = 0; i < length; ++i) out[kept + i] = encoded[i];
      kept += length;
    } else {
      // Without this flag a short character could still slip in after a longer one was dropped,
      // leaving a gap in the middle of the text.
      full = true;
    }
    total += length;
    p += used;
    left -= used;
  }
  if (size > 0) out[kept] = '\0';
  return total;
}

// Returns the number of characters in the whole input, even beyond count, so a call with a null
// out measures the space needed. No terminator is written.
std::size_t decode_into_ucs(int charset, std::string_view bytes, std::uint32_t* out,
                            std::size_t count) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  std::size_t total = 0;
  while (left > 0) {
    char32_t c = 0;
    const std::size_t used = decode_char(charset, p, left, c);
    if (out != nullptr && total < count) out[total] = c;
    ++total;
    p += used;
    left -= used;
  }
  return total;
}

// Line feeds and tabs go through the glyph lookup too, so text that must keep its line structure
// has to be split before this is applied.
char32_t visible_char(char32_t c) {
  if (c < 0x20 || c == 0x7F) return codepage_glyph(CodePage::cp437, static_cast<std::uint8_t>(c));
  if (c >= 0x80 && c <= 0x9F) return 0xFFFD;
  return c;
}

// Counts decoded code points, not screen columns: a combining mark counts as one, and so does each
// byte that decodes as malformed.
std::size_t utf8_length(std::string_view text) {
  std::size_t count = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size(); ++count) {
    char32_t c = 0;
    at += decode_char(kCharsetUtf8, bytes + at, text.size() - at, c);
  }
  return count;
}

// The result is a view into text and lives no longer than its storage. The cut falls between
// characters: for 61 C3 A9 62 and two characters, at moves to 1 and then 3, giving the first three
// bytes. Asking for more than there are returns the whole text.
std::string_view utf8_prefix(std::string_view text, std::size_t characters) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < characters && at < text.size(); ++taken) {
    char32_t c = 0;
    at += decode_char(kCharsetUtf8, bytes + at, text.size() - at, c);
  }
  return text.substr(0, at);
}

}  // namespace bramble
