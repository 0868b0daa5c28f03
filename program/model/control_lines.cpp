// Control lines of message texts: the scanner and the line kinds.
#include "model/control_lines.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "model/memory_lines.h"
#include "startup/program_state.h"

namespace satchel {

namespace {

constexpr uint16_t kNoZone = 0xFFFF;
constexpr size_t kMaxAreaLine = 69;  // "AREA:" and at most 64 characters of tag
constexpr int kLookAheadSize = 8192;

struct ScannerState {
  FidoAddress msgid_address{kNoZone, 0, 0, 0, {}};
  bool msgid_seen = false;
  FidoAddress origin_address{};
  bool origin_seen = false;
  bool intl_seen = false;
  int chrs_charset = 0;      // the first known CHRS or CHARSET line
  int codepage_charset = 0;  // the first known CODEPAGE line
};

ScannerState scanner;

// Compared byte by byte up to the first difference, so a line shorter than the prefix is
// never read past its NUL.
bool starts_with(const char* line, const char* prefix) {
  for (; *prefix != '\0'; ++line, ++prefix)
    if (*line != *prefix) return false;
  return true;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

const char* skip_blanks(const char* text) {
  while (is_blank(*text)) ++text;
  return text;
}

// Parses an address without defaults; false leaves `address` with the zone kNoZone.
bool parse_address(const char* text, FidoAddress& address) {
  FidoAddress parsed{};
  if (FIDOSTR2ADDR(text, &parsed, nullptr) == 1) {
    address = parsed;
    return true;
  }
  address = FidoAddress{};
  address.zone = kNoZone;
  return false;
}

uint16_t parse_number(const char* text) {
  text = skip_blanks(text);
  unsigned long value = 0;
  while (*text >= '0' && *text <= '9' && value <= 0xFFFF) value = value * 10 + (*text++ - '0');
  return static_cast<uint16_t>(value);
}

void scan_origin_line(const char* line) {
  const char* open = std::strrchr(line, '(');
  if (open == nullptr) return;
  const char* digits = open;
  while (*digits != '\0' && !(*digits >= '0' && *digits <= '9')) ++digits;
  if (*digits == '\0') return;
  const char* close = std::strchr(digits, ')');
  if (close == nullptr) return;
  std::string text(digits, close);
  if (parse_address(text.c_str(), scanner.origin_address)) scanner.origin_seen = true;
}

// A CHRS, CHARSET or CODEPAGE line naming a known character set.
bool declares_charset(const char* kludge) {
  return starts_with(kludge, "CHRS") || starts_with(kludge, "CHARSET") ||
         starts_with(kludge, "CODEPAGE");
}

// A CHRS, CHARSET or CODEPAGE line (with its ^A) naming a known character set.
// The messages of a packet mostly repeat one such line: the last one read keeps its set.
void scan_charset(const char* line) {
  int& slot = starts_with(line + 1, "CODEPAGE") ? scanner.codepage_charset : scanner.chrs_charset;
  if (slot != 0) return;
  static std::string last_line;
  static int last_charset = 0;
  if (last_line != line) {
    last_line = line;
    last_charset = CHRSOFTEXT(line, std::strlen(line), 0);
  }
  slot = last_charset;
}

void scan_kludge(const char* kludge, Message& message) {
  if (declares_charset(kludge)) {
    scan_charset(kludge - 1);
  } else if (starts_with(kludge, "MSGID:")) {
    scanner.msgid_seen = true;
    parse_address(skip_blanks(kludge + 6), scanner.msgid_address);
  } else if (starts_with(kludge, "FMPT ")) {
    message.orig.point = parse_number(kludge + 5);
  } else if (starts_with(kludge, "TOPT ")) {
    message.dest.point = parse_number(kludge + 5);
  } else if (starts_with(kludge, "INTL ")) {
    scanner.intl_seen = true;
    const char* first = skip_blanks(kludge + 5);
    const char* second = std::strchr(first, ' ');
    FidoAddress destination, origin;
    if (parse_address(first, destination)) message.dest.zone = destination.zone;
    if (second != nullptr && parse_address(second + 1, origin)) message.orig.zone = origin.zone;
  }
}

bool msgid_usable() {
  return scanner.msgid_seen && scanner.msgid_address.zone != kNoZone;
}

void finish_message(Message& message) {
  // A CHRS line wins over a CODEPAGE line, wherever either was seen.
  if (scanner.chrs_charset != 0)
    message.charset = scanner.chrs_charset;
  else if (scanner.codepage_charset != 0)
    message.charset = scanner.codepage_charset;
  if (!scanner.intl_seen) {
    if (msgid_usable()) {
      message.orig = scanner.msgid_address;
      if (!message.area) {
        message.dest.zone = scanner.msgid_address.zone;
        std::memcpy(message.dest.domain, scanner.msgid_address.domain, sizeof message.dest.domain);
      }
    } else if (scanner.origin_seen) {
      message.orig = scanner.origin_address;
    }
    if (message.area && program_state().current_kind == FileKind::kPacket) {
      const PacketHeader& header = collection().header;
      if (message.orig.zone == 0) message.orig.zone = header.word(packet_field::kOrigZone);
      if (message.dest.zone == 0) message.dest.zone = header.word(packet_field::kDestZone);
      message.dest.point = header.word(packet_field::kDestPoint);
    }
  } else if (msgid_usable()) {
    message.orig = scanner.msgid_address;
  }
  reset_control_line_scan();
}

// The line after the one just read, or nullptr; `last` tells whether it ended the message.
const char* read_next_line(std::FILE* stream, char* buffer, bool& last) {
  char terminator = 0;
  const char* line = FIDOMSGGETSTR(buffer, kLookAheadSize, stream, &terminator);
  last = terminator == 0 || terminator == FIDOMSG_END_OF_DATA;
  return line;
}

// The same from a text held in memory.
struct HeldLines {
  const LinePlace& place;
  char* buffer;
  std::size_t pos = 0;

  const char* next(bool& last) {
    TextLine line;
    bool got = read_memory_line(place.rest, place.rest_size, place.more_after_rest, pos, line);
    last = line.terminator == 0 || line.terminator == FIDOMSG_END_OF_DATA;
    return got ? copy_line(place.rest, line, buffer, kLookAheadSize) : nullptr;
  }
};

// `next_line(last)` gives the line after an origin line that did not end the message.
template <typename NextLine>
bool origin_closes(NextLine& next_line) {
  bool last = false;
  const char* next = next_line(last);
  return next == nullptr || last || next[0] == '\x01' || starts_with(next, "SEEN-BY: ");
}

// Likewise after a tear line.
template <typename NextLine>
bool tear_closes(NextLine& next_line) {
  bool last = false;
  const char* next = next_line(last);
  if (next == nullptr || last || next[0] == '\x01') return true;
  return starts_with(next, " * Origin:") && origin_closes(next_line);
}

template <typename NextLine>
bool closes(bool tear, NextLine& next_line) {
  return tear ? tear_closes(next_line) : origin_closes(next_line);
}

// Allocated at the first look-ahead and kept: every tear and origin line of a packet needs it.
char* look_ahead_buffer() {
  static char* buffer = new (std::nothrow) char[kLookAheadSize];
  return buffer;
}

bool closes_message(bool tear, const LinePlace& place) {
  if (place.last) return true;
  if (place.rest == nullptr && place.stream == nullptr) return true;
  char* buffer = look_ahead_buffer();
  if (buffer == nullptr) return true;
  if (place.rest != nullptr) {
    HeldLines held{place, buffer};
    auto next_line = [&](bool& last) { return held.next(last); };
    return closes(tear, next_line);
  }
  auto next_line = [&](bool& last) { return read_next_line(place.stream, buffer, last); };
  bool result = closes(tear, next_line);
  // Reading the line again puts block, position and tell back where they were.
  char terminator = 0;
  FIDOMSGGETSTRSEEK(place.stream, place.start, 0);
  FIDOMSGGETSTR(buffer, kLookAheadSize, place.stream, &terminator);
  return result;
}

bool is_quote(const char* line) {
  for (int i = 0; i < 7 && line[i] != '\0'; ++i) {
    if (line[i] == ':') return true;
    if (!is_blank(line[i])) break;
  }
  const char* text = skip_blanks(line);
  for (int i = 0; i < 5 && text[i] != '\0'; ++i)
    if (text[i] == '>') return true;
  return false;
}

}  // namespace

void scan_charset_line(const char* line) {
  if (line[0] == '\x01' && declares_charset(line + 1)) scan_charset(line);
}

void reset_control_line_scan() {
  scanner = ScannerState{};
}

bool control_line_matters(const char* line, std::size_t length, int index) {
  auto begins = [&](std::string_view prefix) {
    return length >= prefix.size() && std::memcmp(line, prefix.data(), prefix.size()) == 0;
  };
  if (length > 0 && line[0] == '\x01') return true;
  if (index == 0 && begins("AREA:")) return true;
  return begins(" * Origin:");
}

bool only_kludges_matter() {
  return scanner.intl_seen || scanner.msgid_seen;
}

void scan_control_line(const char* line, int index, Message& message) {
  if (line == nullptr) {
    finish_message(message);
    return;
  }
  if (index == 0 && starts_with(line, "AREA:")) {
    std::string_view tag(line + 5, strnlen(line, kMaxAreaLine) - 5);
    while (!tag.empty() && is_blank(tag.front())) tag.remove_prefix(1);
    // A tag of nothing but blanks names no area.
    if (!tag.empty()) message.area = keep_area_tag(tag);
    return;
  }
  if (line[0] != '\x01') {
    if (only_kludges_matter()) return;
    if (starts_with(line, " * Origin:")) scan_origin_line(line);
    return;
  }
  scan_kludge(line + 1, message);
}

int line_kind(int index, const char* line, const LinePlace& place) {
  if (line[0] == '\x01') return kLineKludge;
  if (index == 0 && starts_with(line, "AREA:")) return kLineArea;
  if (starts_with(line, "---") && (line[3] == '\0' || line[3] == ' '))
    return closes_message(true, place) ? kLineClosing : kLineText;
  if (starts_with(line, " * Origin:"))
    return closes_message(false, place) ? kLineClosing : kLineText;
  if (starts_with(line, "SEEN-BY: ")) return kLineSeenBy;
  if (is_quote(line)) return kLineQuote;
  return kLineText;
}

}  // namespace satchel
