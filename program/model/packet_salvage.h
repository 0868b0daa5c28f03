// Reading a damaged packet past its damage: for the message list (Alt-R) and for
// satchel --salvage.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "model/damaged_range.h"
#include "model/message.h"
#include "model/read_options.h"

namespace satchel {

// A message the salvage reader found: from its type word up to and with its text's NUL, or
// to the end of the file and then `closing_nuls` NULs more.
struct FoundMessage {
  long offset = 0;
  long length = 0;
  bool recovered = false;  // it touches damage: taken as it stands, not counted as sound
  int closing_nuls = 0;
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

// The bytes a new packet holds for `message` of the packet in `bytes`, from the type word 2
// (its own may be the damage). A sound message as it stands. A recovered one in the form every
// reader reads alike: the date as the text up to its NUL, filled with blanks to 19 characters
// and a NUL; the to-name, from-name and subject as the packet reader ends them (at a NUL, or
// at a line end, where other readers would read on), at most 35, 35 and 71 characters, each
// with a NUL; then the text as it stands with its NUL (added when the file ended first, as are
// the NULs of fields it cut off).
std::string salvaged_message(const std::string& bytes, const FoundMessage& message);

// How many of the messages are recovered ones.
std::size_t recovered_count(const SalvageFindings& findings);

// "junk", "bad type word", "cut field" or "missing end".
const char* damage_cause_text(int cause);
// "0x0000012A  17 bytes  junk": offset, length and cause of a range; "0x0000012A  no end
// word" for the end word missing after the last message.
std::string damaged_range_text(const DamagedRange& range);
// "0x0000003A  212 bytes  damage follows": offset, length and why a message is recovered.
std::string recovered_message_text(const SalvageFindings& findings, const FoundMessage& message);

// Reads the damaged packet open in `file` past its damage: the list becomes every message the
// salvage reader found, those that touch damage marked as recovered, and the ranges are kept with
// the file. 0, 8 out of memory, 30 when the file cannot be read again.
int read_past_damage(MailFile& file, const ReadOptions& options);

}  // namespace satchel
