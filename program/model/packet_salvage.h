// Reading a damaged packet past its damage: for the message list (Alt-R) and for
// satchel --salvage.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "model/damaged_range.h"

namespace satchel {

// A message the salvage reader found: from its type word up to and with its text's NUL.
struct FoundMessage {
  long offset = 0;
  long length = 0;
};

// What the salvage reader found in a packet, each in file order.
struct SalvageFindings {
  std::vector<FoundMessage> messages;
  std::vector<DamagedRange> ranges;
};

// The whole of `stream` from its start; false when it cannot be read.
bool read_whole_stream(std::FILE* stream, std::string& bytes);

// Walks the packet in `bytes`: 0, or 11 when it is no packet (too short or not of type 2).
int find_salvage(const std::string& bytes, SalvageFindings& findings);

// Whether the message whose type word is at `offset` lies past the first damaged range.
bool found_past_damage(const SalvageFindings& findings, long offset);

// "junk", "bad type word", "cut field" or "missing end".
const char* damage_cause_text(int cause);
// "0x0000012A  17 bytes  junk": offset, length and cause of a range.
std::string damaged_range_text(const DamagedRange& range);

// Reads the open damaged packet past its damage: the list becomes every message the salvage
// reader found, those after the first damaged range marked as recovered, and the ranges are
// kept with the collection. 0, 8 out of memory, 30 when the file cannot be read again.
int read_past_damage();

}  // namespace satchel
