// Composing a new message: header fields, control lines and text in the chosen set.
#include "model/new_message.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "base/version.h"
#include "fido/stored_header.h"
#include "util/little_endian.h"
#include "util/utf8.h"

namespace satchel {

namespace {

// The code page number that takes the UTF-8 paths here: encode_text() then needs no byte table,
// and cut_field() watches for characters of several bytes.
constexpr int kCharsetUtf8 = 65001;
// A name field of a packet or stored message holds 36 bytes with its NUL, the subject 72.
constexpr std::size_t kNameKeep = 35;
constexpr std::size_t kSubjectKeep = 71;
// Counts the closing NUL, so at most 19 characters of a date are copied into the field.
constexpr std::size_t kDateField = 20;
constexpr std::size_t kLineWidth = 79;

// Name and level are one string: charset_chrs_name() gives it whole for the CHRS line, while
// written_charset_names() cuts it at the space.
struct WrittenSet {
  int charset;
  const char* chrs;  // as the CHRS line names it, with its level
};
// The sets a message can be written in.
constexpr WrittenSet kWrittenSets[] = {
    {437, "CP437 2"},    {850, "CP850 2"},     {852, "CP852 2"},       {866, "CP866 2"},
    {1125, "CP1125 2"},  {1250, "CP1250 2"},   {1251, "CP1251 2"},     {1252, "CP1252 2"},
    {20866, "KOI8-R 2"}, {21866, "KOI8-U 2"},  {28591, "LATIN-1 2"},   {kCharsetUtf8, "UTF-8 4"},
};

// The byte of each character above 0x7F in a single-byte set, built from the set's decoding
// on first use.
const std::unordered_map<char32_t, unsigned char>& byte_table(int charset) {
  // The lock covers both the lookup and the filling, so no thread sees a half-built table. The
  // reference outlives the lock: std::map keeps its elements in place when others are added, and a
  // filled table is not changed again.
  static std::mutex guard;
  static std::map<int, std::unordered_map<char32_t, unsigned char>> tables;
  std::lock_guard<std::mutex> lock(guard);
  auto found = tables.find(charset);
  if (found != tables.end()) return found->second;
  std::unordered_map<char32_t, unsigned char>& table = tables[charset];
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char b = static_cast<char>(byte);
    std::uint32_t c = 0;
    CHRSTOUCS(charset, &b, 1, &c, 1);
    // Bytes that decode to U+FFFD have no character and stay out, so encode_text() cannot pick
    // them. emplace() keeps the first entry, so where two bytes decode to one character the lower
    // byte is written.
    if (c != 0xFFFD) table.emplace(static_cast<char32_t>(c), static_cast<unsigned char>(byte));
  }
  return table;
}

std::vector<std::uint32_t> code_points(const std::string& utf8) {
  // A character takes at least one UTF-8 byte, so one slot for each byte is enough; the vector is
  // then shrunk to the number decoded.
  std::vector<std::uint32_t> points(utf8.size());
  const std::size_t count = CHRSTOUCS(kCharsetUtf8, utf8.data(), utf8.size(), points.data(),
                                      points.size());
  points.resize(std::min(count, points.size()));
  return points;
}

// The encoded text cut to `keep` bytes, never inside a UTF-8 character.
std::string cut_field(const std::string& encoded, std::size_t keep, int charset) {
  if (encoded.size() <= keep) return encoded;
  // The text is longer than `keep`, so encoded[end] exists. It is the first byte dropped: if that
  // is a continuation byte, the cut would split a character. With keep 35 and a two-byte character
  // at offsets 34 and 35, end steps back to 34 and the whole character goes.
  std::size_t end = keep;
  if (charset == kCharsetUtf8)
    while (end > 0 && (static_cast<unsigned char>(encoded[end]) & 0xC0) == 0x80) --end;
  return encoded.substr(0, end);
}

std::string address_text(const FidoAddress& address) {
  char buffer[48];
  return FIDOADDR2STR(&address, buffer);
}

// zone:net/node, without point or domain (INTL).
std::string node_text(const FidoAddress& address) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%u:%u/%u", address.zone, address.net, address.node);
  return buffer;
}

// Gives 19 characters, as in "03 Jan 27  09:15:00" with two spaces before the time. The year is
// its last two digits (tm_year 127 gives 27), and the double remainder keeps the month index
// within 0 to 11 even for a negative tm_mon.
std::string date_text(const std::tm& t) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d %s %02d  %02d:%02d:%02d", t.tm_mday,
                months[((t.tm_mon % 12) + 12) % 12], t.tm_year % 100, t.tm_hour, t.tm_min,
                t.tm_sec);
  return buffer;
}

// The lines of the typed text: CR LF, LF and CR each end one; an end after the last line
// makes no empty line of its own.
std::vector<std::string> typed_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Skips the LF of a CR LF pair, which would otherwise end a second, empty line. "a\r\n\r\nb"
      // gives "a", "" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// "SEEN-BY: 5020/1 2": the nets and nodes in order, a net written only where it changes.
std::string seen_by_line(FidoAddress a, FidoAddress b) {
  std::vector<std::pair<unsigned, unsigned>> nodes = {{a.net, a.node}, {b.net, b.node}};
  // Sorting puts nodes of one net side by side, so the net can be left out after the first, and
  // lets unique() drop the second entry when both addresses have the same net and node.
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  std::string line = "SEEN-BY:";
  // One above the largest 16-bit number, so the first node is written with its net.
  unsigned net = 0x10000;
  for (const auto& [n, node] : nodes) {
    char buffer[24];
    if (n != net)
      std::snprintf(buffer, sizeof buffer, " %u/%u", n, node);
    else
      std::snprintf(buffer, sizeof buffer, " %u", node);
    line += buffer;
    net = n;
  }
  return line;
}

// The origin line within 79 characters: the text is cut to leave room for the address.
std::string origin_line(const std::string& text, const FidoAddress& from) {
  const std::string head = " * Origin: ";
  const std::string tail = std::string(" (") + address_text(from) + ")";
  // The room is counted in characters, not bytes, so a UTF-8 line may take more than 79 bytes. For
  // the address 2:5020/1 the head and the tail take 11 characters each, which leaves 57 for the
  // text.
  std::vector<std::uint32_t> points = code_points(text);
  const std::size_t room = kLineWidth > head.size() + tail.size()
                               ? kLineWidth - head.size() - tail.size()
                               : 0;
  if (points.size() > room) points.resize(room);
  std::string kept;
  for (std::uint32_t c : points) bramble::append_utf8(kept, c);
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  return head + kept + tail;
}

// Encodes before cutting, because `keep` counts bytes of the target set. A character that cannot
// be written therefore fails the field even when it lies past the cut; `out` is left as it was
// then.
bool encode_field(int charset, const std::string& utf8, std::size_t keep, std::string& out,
                  char32_t& unwritable) {
  std::string encoded;
  if (!encode_text(charset, utf8, encoded, unwritable)) return false;
  out = cut_field(encoded, keep, charset);
  return true;
}

}  // namespace

// The empty result also serves as the test for a set that cannot be written: charset_for_writing()
// relies on it.
std::string charset_chrs_name(int charset) {
  for (const WrittenSet& set : kWrittenSets)
    if (set.charset == charset) return set.chrs;
  return {};
}

std::string written_charset_names() {
  std::string names;
  for (const WrittenSet& set : kWrittenSets) {
    if (!names.empty()) names += ", ";
    const std::string_view chrs = set.chrs;
    names += chrs.substr(0, chrs.find(' '));
  }
  return names;
}

int charset_for_writing(const std::string& name) {
  const int charset = CHRSNAME(name.c_str());
  // A name may be known to CHRSNAME and still not be in kWrittenSets; it gives 0 as well.
  return charset_chrs_name(charset).empty() ? 0 : charset;
}

bool encode_text(int charset, const std::string& utf8, std::string& encoded,
                 char32_t& unwritable) {
  // Cleared before `utf8` is read, so the two must not be the same string. On failure it holds
  // what was encoded before the unwritable character.
  encoded.clear();
  encoded.reserve(utf8.size());
  const std::vector<std::uint32_t> points = code_points(utf8);
  // A null table marks UTF-8, where the decoded characters are encoded again one by one.
  const auto* table = charset == kCharsetUtf8 ? nullptr : &byte_table(charset);
  for (std::uint32_t point : points) {
    const char32_t c = static_cast<char32_t>(point);
    // A NUL would end the message; U+FFFD stands for bytes that were not UTF-8.
    if (c == 0 || c == 0xFFFD) {
      unwritable = c;
      return false;
    }
    if (table == nullptr) {
      bramble::append_utf8(encoded, c);
    } else if (c < 0x80) {
      encoded += static_cast<char>(c);
    } else {
      const auto found = table->find(c);
      if (found == table->end()) {
        unwritable = c;
        return false;
      }
      encoded += static_cast<char>(found->second);
    }
  }
  return true;
}

// Control characters and U+FFFD are given by code alone, since they would not show between the
// quotes. U+0416 gives "'Ж' (U+0416)".
std::string character_name(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  if (c < 0x20 || c == 0x7F || c == 0xFFFD || (c >= 0x80 && c < 0xA0)) return code;
  std::string shown = "'";
  bramble::append_utf8(shown, c);
  return shown + "' (" + code + ")";
}

std::string tzutc_text(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  // Minutes east of Greenwich, daylight time included. The sign is taken off before the division,
  // or hours and minutes would each carry one: -12600 seconds become -210 minutes, then 210,
  // written "-0330".
  long offset = local.tm_gmtoff / 60;
  const bool west = offset < 0;
  if (west) offset = -offset;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "TZUTC: %s%02ld%02ld", west ? "-" : "", offset / 60,
                offset % 60);
  return buffer;
}

// Everything is built in a local message and moved to `message` only at the end, so a failure
// leaves the caller's message unchanged. `header.charset` must be one of kWrittenSets, or the CHRS
// line would name no set.
bool compose_message(const DraftHeader& header, const std::string& text,
                     const DraftSettings& settings, ComposedMessage& message,
                     char32_t& unwritable) {
  ComposedMessage m;
  const int charset = header.charset;
  const bool echomail = !header.area.empty();
  const FidoAddress& from = header.from_address;
  // Echomail sent straight to a link is addressed to that link in the fixed header fields; the
  // INTL and TOPT lines of netmail use header.to_address itself.
  const FidoAddress& to = echomail && settings.link.zone != 0 ? settings.link : header.to_address;
  if (!encode_field(charset, header.from, kNameKeep, m.from, unwritable) ||
      !encode_field(charset, header.to, kNameKeep, m.to, unwritable) ||
      !encode_field(charset, header.subject, kSubjectKeep, m.subject, unwritable))
    return false;
  m.orig = from;
  m.dest = to;
  m.attributes = echomail ? header.attributes : header.attributes | kAttributeLocal;
  std::tm local{};
  localtime_r(&settings.now, &local);
  m.date_time = date_text(local);

  char serial[16];
  std::snprintf(serial, sizeof serial, "%08x", static_cast<unsigned>(settings.serial));
  std::vector<std::string> lines;
  // The area line goes first, where echomail programs look for it, and carries no ^A.
  if (echomail) lines.push_back(std::string("AREA:") + header.area);
  if (!echomail) {
    // Destination first, then origin. INTL has no room for points, so FMPT and TOPT carry them,
    // each only when its point is not 0.
    lines.push_back(std::string("\x01INTL ") + node_text(header.to_address) + " " + node_text(from));
    // The literal is split because F is a hex digit and would be read as part of the \x01 escape;
    // the same holds for the C of CHRS below.
    if (from.point != 0) lines.push_back(std::string("\x01" "FMPT ") + std::to_string(from.point));
    if (header.to_address.point != 0)
      lines.push_back(std::string("\x01TOPT ") + std::to_string(header.to_address.point));
  }
  lines.push_back(std::string("\x01MSGID: ") + address_text(from) + " " + serial);
  if (!settings.reply.empty()) lines.push_back(std::string("\x01REPLY: ") + settings.reply);
  lines.push_back(std::string("\x01PID: Satchel ") + std::to_string(satchel_version_major) + "." +
                  std::to_string(satchel_version_minor));
  lines.push_back(std::string("\x01") + tzutc_text(settings.now));
  lines.push_back(std::string("\x01" "CHRS: ") + charset_chrs_name(charset));
  for (std::string& line : typed_lines(text)) lines.push_back(std::move(line));
  lines.push_back(settings.tear.empty() ? "---" : std::string("--- ") + settings.tear);
  if (echomail) {
    lines.push_back(origin_line(settings.origin, from));
    // A point's mail reaches the net through its boss, which adds its own.
    if (settings.link.zone != 0 && from.point == 0) {
      lines.push_back(seen_by_line(from, settings.link));
      lines.push_back(std::string("\x01PATH: ") + std::to_string(from.net) + "/" + std::to_string(from.node));
    }
  }
  // The lines stay UTF-8 until here and are encoded in one pass, so the area, reply, tear and
  // origin texts are checked against the set like the typed text. The last line gets its CR too;
  // the closing NUL is added by the functions that make the bytes.
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r";
  if (!encode_text(charset, joined, m.text, unwritable)) return false;
  message = std::move(m);
  return true;
}

std::string packed_message_bytes(const ComposedMessage& m) {
  // Starts as zeros: the cost at offset 12 is left so, and the date at offset 14 keeps at least
  // one NUL within its 20 bytes.
  unsigned char fixed[34] = {};
  bramble::put_le16(fixed + 0, 2);
  bramble::put_le16(fixed + 2, m.orig.node);
  bramble::put_le16(fixed + 4, m.dest.node);
  bramble::put_le16(fixed + 6, m.orig.net);
  bramble::put_le16(fixed + 8, m.dest.net);
  bramble::put_le16(fixed + 10, m.attributes);
  std::copy_n(m.date_time.begin(), std::min(m.date_time.size(), kDateField - 1), fixed + 14);
  std::string bytes(reinterpret_cast<const char*>(fixed), sizeof fixed);
  // The order of the format, to-name before from-name. encode_text() refuses a NUL, so in a
  // message from compose_message() the NULs added here are the only ones after the fixed fields,
  // and a reader can split the fields by them.
  for (const std::string* field : {&m.to, &m.from, &m.subject}) {
    bytes += *field;
    bytes += '\0';
  }
  bytes += m.text;
  bytes += '\0';
  return bytes;
}

std::string stored_message_bytes(const ComposedMessage& m) {
  bramble::StoredHeader fields;
  fields.from = m.from;
  fields.to = m.to;
  fields.subject = m.subject;
  // The date keeps a NUL after it.
  fields.date = std::string_view(m.date_time).substr(0, FIDOMSG_DATE_SIZE - 1);
  fields.dest_node = m.dest.node;
  fields.orig_node = m.orig.node;
  fields.orig_net = m.orig.net;
  fields.dest_net = m.dest.net;
  // Zones and points stay in the INTL, FMPT and TOPT lines: other programs keep dates in
  // the eight bytes some layouts give them.
  fields.attributes = m.attributes;
  std::array<unsigned char, FIDOMSG_HEADER_SIZE> header{};
  bramble::encode_stored_header(fields, header.data());
  // The header is a fixed-size block that may contain NULs, so its length is passed explicitly.
  // The text follows it directly.
  std::string bytes(reinterpret_cast<const char*>(header.data()), header.size());
  bytes += m.text;
  bytes += '\0';
  return bytes;
}

}  // namespace satchel
