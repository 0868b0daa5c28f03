// Control lines of message texts: the scanner and the line kinds.
#include "model/control_lines.h"

#include <cstring>
#include <string_view>

#include "model/memory_lines.h"

namespace satchel {

namespace {

constexpr size_t kMaxAreaLine = 69;  // "AREA:" and at most 64 characters of tag
constexpr int kLookAheadSize = 8192;

bool starts_with(const char* line, const char* prefix) {
  return bramble::ControlLineAddresses::starts_with(line, prefix);
}

// The `length` bytes at `text` begin with `prefix`; its size is known here, so the comparison
// is a few instructions rather than a call, which counts once per line of a large packet.
template <std::size_t N>
bool begins_with(const char* text, std::size_t length, const char (&prefix)[N]) {
  return length >= N - 1 && std::memcmp(text, prefix, N - 1) == 0;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

const char* skip_blanks(const char* text) {
  return bramble::ControlLineAddresses::skip_blanks(text);
}

// A CHRS, CHARSET or CODEPAGE kludge: the `length` bytes at `kludge`, after the ^A, begin
// with one of the names.
bool declares_charset(const char* kludge, std::size_t length) {
  return begins_with(kludge, length, "CHRS") || begins_with(kludge, length, "CHARSET") ||
         begins_with(kludge, length, "CODEPAGE");
}
// The same for a kludge as a C string.
bool declares_charset(const char* kludge) {
  return declares_charset(kludge, strnlen(kludge, sizeof "CODEPAGE"));
}

}  // namespace

// A CHRS, CHARSET or CODEPAGE line (with its ^A) naming a known character set.
void MessageScan::scan_charset(const char* line) {
  int& slot = starts_with(line + 1, "CODEPAGE") ? state_.codepage_charset : state_.chrs_charset;
  if (slot != 0) return;
  if (last_charset_line_ != line) {
    last_charset_line_ = line;
    last_charset_ = CHRSOFTEXT(line, std::strlen(line), 0);
  }
  slot = last_charset_;
}

void MessageScan::start_addresses(const Message& message) {
  if (state_.message == &message) return;
  state_.message = &message;
  state_.orig = message.orig;
  state_.dest = message.dest;
}

void MessageScan::finish_message(Message& message) {
  // A CHRS line wins over a CODEPAGE line, wherever either was seen.
  if (state_.chrs_charset != 0)
    message.charset = state_.chrs_charset;
  else if (state_.codepage_charset != 0)
    message.charset = state_.codepage_charset;
  const bool intl_seen = state_.addresses.intl_seen();
  start_addresses(message);
  state_.addresses.finish(state_.orig, state_.dest, !message.area);
  message.orig.assign(file_, state_.orig);
  message.dest.assign(file_, state_.dest);
  // Echomail in a packet takes what its control lines leave open from the packet header.
  if (!intl_seen && message.area && file_.kind == FileKind::kPacket) {
    const PacketHeader& header = file_.header;
    if (message.orig.zone == 0) message.orig.zone = header.word(packet_field::kOrigZone);
    if (message.dest.zone == 0) message.dest.zone = header.word(packet_field::kDestZone);
    message.dest.point = header.word(packet_field::kDestPoint);
  }
  reset();
}

namespace {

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

bool closes_message(bool tear, const LinePlace& place) {
  if (place.last) return true;
  if (place.rest == nullptr && place.stream == nullptr) return true;
  char buffer[kLookAheadSize];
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

void MessageScan::scan_charset_line(const char* line) {
  if (line[0] == '\x01' && declares_charset(line + 1)) scan_charset(line);
}

void MessageScan::reset() {
  state_ = State{};
}

bool control_line_matters(const char* line, std::size_t length, int index) {
  if (length > 0 && line[0] == '\x01') return kludge_matters(line + 1, length - 1);
  if (index == 0 && begins_with(line, length, "AREA:")) return true;
  return begins_with(line, length, " * Origin:");
}

bool kludge_matters(const char* kludge, std::size_t length) {
  // The kludges the charset and address scanners read; no other kludge changes a message.
  return bramble::ControlLineAddresses::reads_kludge(kludge, length) ||
         declares_charset(kludge, length);
}

bool MessageScan::only_kludges_matter() const {
  return state_.addresses.only_kludges_matter();
}

void MessageScan::scan_line(const char* line, int index, Message& message) {
  if (line == nullptr) {
    finish_message(message);
    return;
  }
  if (index == 0 && starts_with(line, "AREA:")) {
    std::string_view tag(line + 5, strnlen(line, kMaxAreaLine) - 5);
    while (!tag.empty() && is_blank(tag.front())) tag.remove_prefix(1);
    // A tag of nothing but blanks names no area.
    if (!tag.empty()) message.area = keep_shared_text(file_, tag);
    return;
  }
  if (line[0] == '\x01' && declares_charset(line + 1))
    scan_charset(line);
  else {
    start_addresses(message);
    state_.addresses.scan(line, state_.orig, state_.dest);
  }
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
