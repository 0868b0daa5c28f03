// Copy, Move and Delete of the current or the marked messages of the open packet or message
// directory.
#pragma once
#include <string>

namespace satchel {

// The commands, given the open file's path (empty for a message directory). Each asks for its
// source (when messages are marked) and target, writes, and restores or clears the marks.
// 0 done, 1 cancelled or refused, negative when a dialog was cancelled, else the failing
// step's result (reported). After a Move or Delete on a packet the packet is read again
// (`reload_requested`); on a directory the removed messages are gone from the list.
int copy_messages(const std::string& open_path);
int move_messages(const std::string& open_path);
int delete_messages(const std::string& open_path);

// Writes the chosen messages (mark not blank) as a packet to `target`: a new one or one
// overwritten (answer 0 or 2: after the header dialog), or appended to (answer 1).
int write_packet_target(const std::string& target, int answer);

// Removes the chosen messages from the source: their files from a message directory (and
// their records from the list), or the open packet rewritten without them.
int remove_chosen(const std::string& open_path);

}  // namespace satchel
