// Character sets of message texts: names, the CHRS control line and table-driven decoding.
#include "util/charset.h"

#include <strings.h>

#include <cctype>
#include <string>

#include "util/charset_tables.h"
#include "util/code_page.h"

namespace bramble {
namespace {

using charset_tables::kSingleByteSets;
using charset_tables::SingleByteSet;

// Lookups scan the table from the top and take the first match, so many spellings can share a
// number, but a name listed twice would only give its first one.
struct CharsetName {
  const char* name;
  int charset;
};

// Every name a CHRS, CHARSET or CODEPAGE line gives a set by, compared without regard to
// case; the ISO 8859 parts are also known by their number alone (iso_part_charset).
constexpr CharsetName kNames[] = {
    {"UTF-8", kCharsetUtf8},
    {"UTF8", kCharsetUtf8},
    {"CP437", kCharsetCp437},
    {"IBMPC", kCharsetCp437},
    {"IBM437", kCharsetCp437},
    {"437", kCharsetCp437},
    {"CP850", kCharsetCp850},
    {"IBM850", kCharsetCp850},
    {"850", kCharsetCp850},
    {"CP852", kCharsetCp852},
    {"IBM852", kCharsetCp852},
    {"852", kCharsetCp852},
    {"CP848", kCharsetCp848},
    {"IBM848", kCharsetCp848},
    {"848", kCharsetCp848},
    {"CP866", kCharsetCp866},
    {"IBM866", kCharsetCp866},
    {"866", kCharsetCp866},
    {"+7_FIDO", kCharsetCp866},
    {"+7FIDO", kCharsetCp866},
    {"+7", kCharsetCp866},
    {"FIDO7", kCharsetCp866},
    {"FIDO_7", kCharsetCp866},
    {"FIDO-7", kCharsetCp866},
    {"CP1125", kCharsetCp1125},
    {"IBM1125", kCharsetCp1125},
    {"RUSCII", kCharsetCp1125},
    {"1125", kCharsetCp1125},
    {"CP1250", kCharsetCp1250},
    {"WINDOWS-1250", kCharsetCp1250},
    {"1250", kCharsetCp1250},
    {"CP1251", kCharsetCp1251},
    {"WINDOWS-1251", kCharsetCp1251},
    {"1251", kCharsetCp1251},
    {"CP1252", kCharsetCp1252},
    {"WINDOWS-1252", kCharsetCp1252},
    {"1252", kCharsetCp1252},
    {"MAC", kCharsetMacRoman},
    {"CP10000", kCharsetMacRoman},
    {"MACINTOSH", kCharsetMacRoman},
    {"KOI8-R", kCharsetKoi8r},
    {"KOI8R", kCharsetKoi8r},
    {"KOI8", kCharsetKoi8r},
    {"KOI8-U", kCharsetKoi8u},
    {"KOI8U", kCharsetKoi8u},
    {"ASCII", kCharsetAscii},
    {"US-ASCII", kCharsetAscii},
    {"ISO646-US", kCharsetAscii},
    {"LATIN-1", kCharsetLatin1},
    {"LATIN-2", kCharsetIso8859 + 2},
    {"LATIN-3", kCharsetIso8859 + 3},
    {"LATIN-4", kCharsetIso8859 + 4},
    {"LATIN-5", kCharsetIso8859 + 9},
    {"LATIN-6", kCharsetIso8859 + 10},
    {"LATIN-7", kCharsetIso8859 + 13},
    {"LATIN-8", kCharsetIso8859 + 14},
    {"LATIN-9", kCharsetIso8859 + 15},
    {"LATIN-0", kCharsetIso8859 + 15},
    {"LATIN-10", kCharsetIso8859 + 16},
    {"CYRILLIC", kCharsetIso8859 + 5},
    {"GREEK", kCharsetIso8859 + 7},
    {"HEBREW", kCharsetIso8859 + 8},
    {"ARABIC", kCharsetIso8859 + 6},
    // The 7-bit national sets of the oldest mail.
    {"GERMAN", kCharsetIso646De},
    {"SWEDISH", kCharsetIso646Se},
    {"FINNISH", kCharsetIso646Se},
    {"NORWEIG", kCharsetIso646No},
    {"NORWEGIAN", kCharsetIso646No},
    {"DANISH", kCharsetIso646No},
    {"UK", kCharsetIso646Gb},
    {"FRENCH", kCharsetIso646Fr},
    {"ITALIAN", kCharsetIso646It},
    {"SPANISH", kCharsetIso646Es},
    {"PORTU", kCharsetIso646Pt},
    {"CANADIAN", kCharsetIso646Ca},
};

// The size test comes first because a string_view need not end in NUL: strncasecmp could otherwise
// read past the end of a short line.
bool starts_with_word(std::string_view line, std::string_view word) {
  return line.size() >= word.size() && strncasecmp(line.data(), word.data(), word.size()) == 0;
}

// The first blank-separated word after `keyword` (which includes its colon).
std::string_view value_after(std::string_view line, std::string_view keyword) {
  // The line must be at least as long as the keyword, which starts_with_word has checked for the
  // caller; substr throws when its start lies beyond the end.
  std::string_view rest = line.substr(keyword.size());
  std::size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  rest = rest.substr(start);
  // When no blank follows, find_first_of gives npos and substr takes everything left. "CHRS: CP866
  // 2" gives "CP866", the trailing level dropped.
  return rest.substr(0, rest.find_first_of(" \t"));
}

// Reads p[0] unchecked, so `length` must be above 0. Every failure gives U+FFFD and uses up one
// byte only, so the caller resumes at the very next byte: a text ending in E2 82 yields two
// U+FFFD, not one.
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
  // Checked before the loop, which would otherwise read continuation bytes past the end of the
  // text.
  if (length < need) {
    c = kBad;
    return 1;
  }
  for (std::size_t i = 1; i < need; ++i) {
    if ((p[i] & 0xC0) != 0x80) {
      c = kBad;
      return 1;
    }
    // Each continuation byte adds six bits. E2 82 AC starts as 0x2, becomes 0x82 and ends as
    // 0x20AC, the euro sign.
    value = (value << 6) | (p[i] & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 has a valid lead but gives 0, below 0x800,
  // and F4 90 80 80 gives 0x110000.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    c = kBad;
    return 1;
  }
  c = value;
  return need;
}

// Callers treat nullptr differently: charset_known and iso_part_charset reject the number, while
// CharsetTable falls back to 437.
const SingleByteSet* single_byte_set(int charset) {
  for (const SingleByteSet& set : kSingleByteSets)
    if (set.number == charset) return &set;
  return nullptr;
}

// Equal sizes are required, so "KOI8" does not match "KOI8-R", and the comparison stays inside
// both views.
bool same_name(std::string_view name, std::string_view known) {
  return name.size() == known.size() && strncasecmp(name.data(), known.data(), known.size()) == 0;
}

// "LATIN1" and "LATIN 1" are "LATIN-1", "CP-866" is "CP866", "ISO8859-5" and "ISO_8859-5"
// are "ISO-8859-5": the spellings gateways write.
std::string canonical_name(std::string_view name) {
  std::string upper;
  // toupper is undefined for negative values other than EOF, which a plain char above 0x7F can be,
  // hence the cast to unsigned char.
  for (char c : name) upper.push_back(static_cast<char>(toupper(static_cast<unsigned char>(c))));
  // `u` points into `upper`, which must not change from here on.
  const std::string_view u = upper;
  auto starts = [&](std::string_view prefix) { return u.substr(0, prefix.size()) == prefix; };
  // What follows a prefix, a separator after it left out.
  auto after = [&](std::size_t length) {
    // Call this only after `starts` has matched a prefix of that length, or substr may throw.
    std::string_view rest = u.substr(length);
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '_' || rest[0] == ' '))
      rest.remove_prefix(1);
    return rest;
  };
  std::string out;
  // Names already in canonical form are rebuilt unchanged: "ISO-8859-15" loses its separator in
  // after(8) and gets it back from the literal.
  if (starts("ISO8859"))
    out.append("ISO-8859-").append(after(7));
  else if (starts("ISO_8859") || starts("ISO-8859"))
    out.append("ISO-8859-").append(after(8));
  else if (starts("LATIN"))
    out.append("LATIN-").append(after(5));
  else if (starts("CP-") || starts("CP_"))
    out.append("CP").append(u.substr(3));
  else if (starts("IBM-") || starts("IBM_"))
    out.append("IBM").append(u.substr(4));
  else
    out = upper;
  return out;
}

// "ISO-8859-N": part N, when the C library has a table for it.
int iso_part_charset(std::string_view name) {
  // Sizes 10 and 11 leave one or two digits, so `part` stays at 99 or less and cannot overflow.
  if (name.substr(0, 9) != "ISO-8859-" || name.size() < 10 || name.size() > 11) return kCharsetNone;
  int part = 0;
  for (char c : name.substr(9)) {
    if (c < '0' || c > '9') return kCharsetNone;
    part = part * 10 + (c - '0');
  }
  const int charset = kCharsetIso8859 + part;
  // Part 0 would give the bare base 28590, which is no set. "ISO-8859-15" gives 28605, provided a
  // table has that number.
  return part > 0 && single_byte_set(charset) != nullptr ? charset : kCharsetNone;
}

// One set's decoding, looked up once for a whole text.
class Decoder {
 public:
  explicit Decoder(int charset) : utf8_(charset == kCharsetUtf8), table_(charset) {}
  // Same contract as decode_char, `left` above 0 included, but without searching for the table
  // again at every character. For UTF-8 table_ is built too, yet not consulted.
  std::size_t next(const unsigned char* p, std::size_t left, char32_t& c) const {
    if (utf8_) return decode_utf8(p, left, c);
    c = table_.decode(p[0]);
    return 1;
  }

 private:
  bool utf8_;
  CharsetTable table_;
};

}  // namespace

int charset_from_name(std::string_view name) {
  // A control line with a keyword but no value arrives here as an empty name.
  if (name.empty() || name.size() > 32) return kCharsetNone;
  for (const CharsetName& entry : kNames)
    if (same_name(name, entry.name)) return entry.charset;
  // Only names that miss as written are respelled. "CP-866" becomes "CP866" and matches in the
  // second pass; "ISO_8859-5" misses that one too and iso_part_charset makes it 28595.
  const std::string canonical = canonical_name(name);
  for (const CharsetName& entry : kNames)
    if (same_name(canonical, entry.name)) return entry.charset;
  return iso_part_charset(canonical);
}

bool charset_known(int charset) {
  return charset == kCharsetUtf8 || single_byte_set(charset) != nullptr;
}

int charset_from_control_line(std::string_view line) {
  // The first keyword that matches settles the result, even when the set it names is unknown.
  for (std::string_view keyword : {"CHRS:", "CHARSET:", "CODEPAGE:"})
    if (starts_with_word(line, keyword)) return charset_from_name(value_after(line, keyword));
  return kCharsetNone;
}

int charset_of_text(std::string_view text, int fallback) {
  int codepage = kCharsetNone;
  std::size_t start = 0;
  while (start < text.size()) {
    // The explicit length 3 keeps the NUL in the search set; built from the literal alone, the
    // view would stop before it.
    std::size_t end = text.find_first_of(std::string_view("\r\n\0", 3), start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line[0] == '\x01') {
      line.remove_prefix(1);
      int found = charset_from_control_line(line);
      if (found != kCharsetNone) {
        // CHRS or CHARSET ends the search at once. A CODEPAGE is only remembered, since a later
        // CHRS line outranks it. Lines naming unknown sets were passed over above.
        if (!starts_with_word(line, "CODEPAGE:")) return found;
        if (codepage == kCharsetNone) codepage = found;
      }
    }
    // Skips one terminator. CR LF therefore gives an empty line in between, which the test above
    // ignores.
    start = end + 1;
  }
  return codepage != kCharsetNone ? codepage : fallback;
}

// Searches the table list on each call for a single-byte set, so loops over a whole text use
// Decoder instead.
std::size_t decode_char(int charset, const unsigned char* bytes, std::size_t length, char32_t& c) {
  if (charset == kCharsetUtf8) return decode_utf8(bytes, length, c);
  c = CharsetTable(charset).decode(bytes[0]);
  return 1;
}

CharsetTable::CharsetTable(int charset) {
  const SingleByteSet* set = single_byte_set(charset);
  // The 437 table has to stay in kSingleByteSets: the result of this second search is dereferenced
  // without a check.
  if (set == nullptr) set = single_byte_set(kCharsetCp437);
  table_ = set->table;
  own_lower_half_ = set->own_lower_half;
}

std::string decode_to_utf8(int charset, std::string_view bytes, bool visible) {
  const Decoder decoder(charset);
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  // The decoder takes at least one byte and no more than `left`, so the loop ends and the unsigned
  // `left` cannot wrap.
  while (left > 0) {
    char32_t c = 0;
    std::size_t used = decoder.next(p, left, c);
    append_utf8(out, visible ? visible_char(c) : c);
    p += used;
    left -= used;
  }
  return out;
}

std::size_t decode_into_utf8(int charset, std::string_view bytes, bool visible, char* out,
                             std::size_t size) {
  const Decoder decoder(charset);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  std::size_t total = 0;
  std::size_t kept = 0;
  bool full = false;  // once a character did not fit, none after it is kept
  while (left > 0) {
    char32_t c = 0;
    const std::size_t used = decoder.next(p, left, c);
    char encoded[4];
    const auto length =
        static_cast<std::size_t>(encode_utf8(visible ? visible_char(c) : c, encoded));
    // `size > 0` must come first, as size - 1 would wrap at 0. With size 4, "é€a" keeps é (2
    // bytes); € needs 3 more and sets `full`, so "a" is dropped although it would fit. The result
    // is 6.
    if (!full && size > 0 && kept + length <= size - 1) {
      for (std::size_t i = 0; i < length; ++i) out[kept + i] = encoded[i];
      kept += length;
    } else {
      full = true;
    }
    // Counts characters that were not kept too, so a result of `size` or more means the output was
    // cut, and result + 1 bytes hold it all.
    total += length;
    p += used;
    left -= used;
  }
  // `kept` never exceeds size - 1, so the NUL has its place.
  if (size > 0) out[kept] = '\0';
  return total;
}

std::size_t decode_into_ucs(int charset, std::string_view bytes, std::uint32_t* out,
                            std::size_t count) {
  const Decoder decoder(charset);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  std::size_t total = 0;
  while (left > 0) {
    char32_t c = 0;
    const std::size_t used = decoder.next(p, left, c);
    // Counting goes on when `out` is null or full, so a first call with null gives the count to
    // allocate. No terminator is written.
    if (out != nullptr && total < count) out[total] = c;
    ++total;
    p += used;
    left -= used;
  }
  return total;
}

char32_t visible_char(char32_t c) {
  // Tab, CR and LF are no exception, so line breaks must be handled before a text is decoded as
  // visible.
  if (c < 0x20 || c == 0x7F) return codepage_glyph(CodePage::cp437, static_cast<std::uint8_t>(c));
  if (c >= 0x80 && c <= 0x9F) return 0xFFFD;
  return c;
}

std::size_t utf8_length(std::string_view text) {
  std::size_t count = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size(); ++count) {
    char32_t c = 0;
    // Advances by what decode_char took, so malformed bytes count just as the decoders emit them.
    at += decode_char(kCharsetUtf8, bytes + at, text.size() - at, c);
  }
  return count;
}

// Returns a view into `text`, cut only between characters: two characters of "é€a" are its first 5
// bytes. A count beyond the end gives the whole text.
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
