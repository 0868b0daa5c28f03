// Reading a packet into the message list.
#pragma once
#include <string>
#include <vector>

#include "model/message.h"
#include "model/read_options.h"

namespace satchel {

// Opens the packet into `file` (it stays open as the file's stream), reads its header and scans
// its messages into the list, then sorts the list when `options` ask for it.
// 0 (also for a damaged packet: the messages before the damage are kept and
// `packet_damaged` is set), 8 out of memory, 11 not a packet, 30 header too short,
// 110 cannot open. Every failure but 8 is shown through the user prompts.
int read_packet(MailFile& file, const std::string& path, const ReadOptions& options);

// Reads the messages whose fixed fields start at `positions` (ascending, each followed by
// its names and a text ended by a NUL) from the packet open in `file` into its list, then sorts
// the list as read_packet does. 0, 8 out of memory, 30 when the file does not hold them.
int read_packed_messages(MailFile& file, const std::vector<long>& positions,
                         const ReadOptions& options);

}  // namespace satchel
