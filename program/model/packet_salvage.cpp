// Reading a damaged packet past its damage, through the library's salvage reader.
#include "model/packet_salvage.h"

#include <bramble.h>
#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <new>

#include "model/message.h"
#include "model/packet_reader.h"

namespace satchel {

namespace {

// Allocation failure becomes the return value 8 here, so that no exception has to pass through the
// library that makes the call; read_past_damage tells 8 apart from the other results.
int collect_piece(const FidoPktPiece* piece, void* context) {
  SalvageFindings& findings = *static_cast<SalvageFindings*>(context);
  try {
    if (piece->kind == FIDOPKT_MESSAGE || piece->kind == FIDOPKT_RECOVERED)
      findings.messages.push_back({static_cast<long>(piece->offset),
                                   static_cast<long>(piece->length),
                                   piece->kind == FIDOPKT_RECOVERED, piece->closing_nuls});
    else
      findings.ranges.push_back(
          {static_cast<long>(piece->offset), static_cast<long>(piece->length), piece->kind});
  } catch (const std::bad_alloc&) {
    return 8;
  }
  return 0;
}

}  // namespace

bool read_whole_stream(std::FILE* stream, std::string& bytes) {
  struct stat info {};
  if (stream == nullptr || fstat(fileno(stream), &info) != 0 ||
      std::fseek(stream, 0, SEEK_SET) != 0)
    return false;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  // The size from fstat is only an upper limit: a second resize trims the string to the bytes that
  // were read, so a file that shrank in between leaves no run of zero bytes at the end.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
  return !std::ferror(stream);
}

int find_salvage(const std::string& bytes, SalvageFindings& findings) {
  // Emptied first because collect_piece only appends; a reused object would otherwise mix the
  // pieces of two packets.
  findings = SalvageFindings{};
  return FIDOPKTSALVAGE(bytes.data(), bytes.size(), collect_piece, &findings);
}

std::string salvaged_message(const std::string& bytes, const FoundMessage& message) {
  constexpr std::size_t kDateAt = 14;
  constexpr std::size_t kFixedEnd = 34;  // type word and fixed fields
  // The format's fields: 20, 36, 36 and 72 bytes with the NUL.
  constexpr std::size_t kDateKeep = 19;
  constexpr std::size_t kNameKeep = 35;
  constexpr std::size_t kSubjectKeep = 71;
  const std::size_t from = static_cast<std::size_t>(message.offset);
  const std::size_t end = from + static_cast<std::size_t>(message.length);
  // The explicit length is needed because the literal holds a NUL. These two bytes replace the
  // message's own type word, so both paths below copy from offset 2 on and need a length of at
  // least 2.
  std::string out("\x02\x00", 2);
  if (!message.recovered) return out.append(bytes, from + 2, end - from - 2);

  // Readers differ where a field breaks the format (some read the date up to its first NUL,
  // none end a name at a line end): a recovered message is written in the form all read alike.
  std::size_t pos = std::min(end, from + kFixedEnd);
  // With the fixed part complete this copies the 12 bytes at 2 to 13, up to the date; a message of
  // only 10 bytes gives the 8 it has.
  out.append(bytes, from + 2, std::min(pos, from + kDateAt) - from - 2);
  if (pos == from + kFixedEnd) {
    const std::size_t date_end = bytes.find('\0', from + kDateAt);
    // The cap also covers a search that found no NUL or one far beyond the date. A 9-character
    // date is followed by 10 blanks and the NUL, so the field is 20 bytes in each case.
    const std::size_t date = std::min({date_end, from + kDateAt + kDateKeep}) - from - kDateAt;
    out.append(bytes, from + kDateAt, date);
    out.append(kDateKeep - date, ' ');
    out += '\0';
  }
  auto line_end = [](char ch) { return ch == '\r' || ch == '\n'; };
  for (int field = 0; field < 3; ++field) {
    std::size_t stop = pos;
    while (stop < end && bytes[stop] != '\0' && !line_end(bytes[stop])) ++stop;
    // Only the copy is shortened: pos moves on from stop, so the cut-off rest of a long name does
    // not slip into the next field.
    out.append(bytes, pos, std::min(stop - pos, field < 2 ? kNameKeep : kSubjectKeep));
    out += '\0';
    // Once the message has run out, the remaining rounds add a lone NUL each, so all three fields
    // exist.
    if (stop == end) {
      pos = end;
      continue;
    }
    pos = stop + 1;
    // Two different line-end characters, CR LF or LF CR, count as one end. In CR CR the second one
    // is left to end the next field, which is then empty.
    if (line_end(bytes[stop]) && pos < end && line_end(bytes[pos]) && bytes[pos] != bytes[stop])
      ++pos;
  }
  out.append(bytes, pos, end - pos);
  // One NUL is enough whatever the count, since the loop has already closed the fields that were
  // cut off.
  if (message.closing_nuls != 0) out += '\0';
  return out;
}

std::size_t recovered_count(const SalvageFindings& findings) {
  std::size_t count = 0;
  for (const FoundMessage& m : findings.messages) count += m.recovered ? 1 : 0;
  return count;
}

const char* damage_cause_text(int cause) {
  switch (cause) {
    case FIDOPKT_JUNK:
      return "junk";
    case FIDOPKT_BAD_TYPE:
      return "bad type word";
    case FIDOPKT_CUT_FIELD:
      return "cut field";
    case FIDOPKT_MISSING_END:
      return "missing end";
    default:
      return "damage";
  }
}

std::string damaged_range_text(const DamagedRange& range) {
  char text[96];
  // A missing end with a length above 0 takes the general form below instead.
  if (range.length == 0 && range.cause == FIDOPKT_MISSING_END) {
    std::snprintf(text, sizeof text, "0x%08lX  no end word",
                  static_cast<unsigned long>(range.offset));
    return text;
  }
  std::snprintf(text, sizeof text, "0x%08lX  %ld %s  %s", static_cast<unsigned long>(range.offset),
                range.length, range.length == 1 ? "byte" : "bytes", damage_cause_text(range.cause));
  return text;
}

std::string recovered_message_text(const SalvageFindings& findings, const FoundMessage& message) {
  // This reason stands when the message was not cut off and no range starts within it or right at
  // its end.
  const char* why = "a field ends at a line end";
  if (message.closing_nuls != 0) {
    why = "cut off by the end of the file";
  } else {
    for (const DamagedRange& range : findings.ranges)
      if (range.offset >= message.offset && range.offset <= message.offset + message.length &&
          (range.length > 0 || range.cause != FIDOPKT_MISSING_END)) {
        why = range.offset == message.offset + message.length ? "damage follows" : "damage inside";
        break;
      }
  }
  char text[112];
  std::snprintf(text, sizeof text, "0x%08lX  %ld %s  %s",
                static_cast<unsigned long>(message.offset), message.length,
                message.length == 1 ? "byte" : "bytes", why);
  return text;
}

int read_past_damage(MailFile& c, const ReadOptions& options) {
  SalvageFindings findings;
  try {
    std::string bytes;
    if (!read_whole_stream(c.stream, bytes)) return 30;
    // The header was read (and checked) when the packet was opened.
    const int found = find_salvage(bytes, findings);
    // The result 11 for a file that is no packet is reported as 30 too.
    if (found != 0) return found == 8 ? 8 : 30;
  } catch (const std::bad_alloc&) {
    return 8;
  }
  std::vector<long> positions;
  positions.reserve(findings.messages.size());
  // Findings count from the type word, the packet reader from the fixed fields two bytes later: a
  // message found at 58 is read at 60. The lookup below takes the 2 off again.
  for (const FoundMessage& m : findings.messages) positions.push_back(m.offset + 2);

  // The old list goes only after the salvage walk has succeeded, so the early returns above leave
  // it in place. The current message belonged to that list and must be reset with it.
  free_messages(c);
  c.current = nullptr;
  const int result = read_packed_messages(c, positions, options);
  // The findings are in file order (the list may be sorted already).
  for (Message* m = c.head; m != nullptr; m = m->next) {
    const auto found =
        std::lower_bound(findings.messages.begin(), findings.messages.end(), m->location - 2,
                         [](const FoundMessage& f, long offset) { return f.offset < offset; });
    m->recovered = found != findings.messages.end() && found->recovered;
  }
  // Set whatever the result, so a list cut short by lack of memory is marked as salvaged and has
  // its ranges too.
  c.salvaged = true;
  c.damaged_ranges = std::move(findings.ranges);
  return result;
}

}  // namespace satchel
