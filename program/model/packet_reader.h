// Reading a packet into the message list.
#pragma once
#include <string>
#include <vector>

namespace satchel {

// Opens the packet (it stays open as the collection's stream), reads its header and scans its
// messages into the list, then sorts the list when the configuration asks for it.
// 0 (also for a damaged packet: the messages before the damage are kept and
// `packet_damaged` is set), 8 out of memory, 11 not a packet, 30 header too short,
// 110 cannot open. Every failure but 8 is shown through the user prompts.
int read_packet(const std::string& path);

// Reads the messages whose fixed fields start at `positions` (ascending, each followed by
// its names and a text ended by a NUL) from the open packet into the list, then sorts the
// list as read_packet does. 0, 8 out of memory, 30 when the file does not hold them.
int read_packed_messages(const std::vector<long>& positions);

// Packets of at least `bytes` are read by two threads, the second one reading parts of the file
// from its end; 0 puts back the size the program uses. With `wait_for_second_thread` the
// reading from the start takes over no part: it waits for the second thread to read them all.
// For tests, which read small packets both ways.
void set_split_scan_size(long bytes, bool wait_for_second_thread = false);

}  // namespace satchel
