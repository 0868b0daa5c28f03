// Reading a damaged packet past its damage, through the library's salvage reader.
#include "model/packet_salvage.h"

#include <bramble.h>
#include <sys/stat.h>

#include <cinttypes>
#include <new>

#include "model/message.h"
#include "model/packet_reader.h"

namespace satchel {

namespace {

// Rebuilds the message list of a damaged packet in two passes. The whole file is read into memory
// and walked by the library, whose callback files each piece as a message or a damaged range. The
// message offsets then drive a second read that fills the list, and the first range decides which
// messages count as recovered.
int collect_piece(const FidoPktPiece* piece, void* context) {
  SalvageFindings& findings = *static_cast<SalvageFindings*>(context);
  try {
    if (piece->kind == FIDOPKT_MESSAGE)
      findings.messages.push_back(
          {static_cast<long>(piece->offset), static_cast<long>(piece->length)});
    else
      findings.ranges.push_back(
          {static_cast<long>(piece->offset), static_cast<long>(piece->length), piece->kind});
  } catch (const std::bad_alloc&) {
    // An exception must not cross the library's walk, so it becomes a code that read_past_damage
    // tells apart from other failures.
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
  // Cuts the string to the bytes really read, should the file have shrunk since fstat.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
  return !std::ferror(stream);
}

int find_salvage(const std::string& bytes, SalvageFindings& findings) {
  findings = SalvageFindings{};
  return FIDOPKTSALVAGE(bytes.data(), bytes.size(), collect_piece, &findings);
}

bool found_past_damage(const SalvageFindings& findings, long offset) {
  return !findings.ranges.empty() && offset >= findings.ranges.front().offset;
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
  std::snprintf(text, sizeof text, "0x%08lX  %ld bytes  %s",
                static_cast<unsigned long>(range.offset), range.length,
                damage_cause_text(range.cause));
  return text;
}

int read_past_damage() {
  MessageCollection& c = collection();
  SalvageFindings findings;
  try {
    std::string bytes;
    if (!read_whole_stream(c.stream, bytes)) return 30;
    // The header was read (and checked) when the packet was opened.
    const int found = find_salvage(bytes, findings);
    if (found != 0) return found == 8 ? 8 : 30;
  } catch (const std::bad_alloc&) {
    return 8;
  }
  std::vector<long> positions;
  positions.reserve(findings.messages.size());
  // Skips the 2-byte type word: offset 58 gives position 60, and the loop below subtracts 2 to get
  // 58 back.
  for (const FoundMessage& m : findings.messages) positions.push_back(m.offset + 2);

  // Freed only now, so a failed read or walk above leaves the old list intact.
  free_messages();
  c.current = nullptr;
  const int result = read_packed_messages(positions);
  // The list may be sorted by now, so file position decides, not list order. This must precede the
  // move of the ranges.
  for (Message* m = c.head; m != nullptr; m = m->next)
    m->recovered = found_past_damage(findings, m->location - 2);
  c.salvaged = true;
  c.damaged_ranges = std::move(findings.ranges);
  return result;
}

}  // namespace satchel
