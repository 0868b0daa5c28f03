// Reading a packet into the message list.
#pragma once
#include <string>

namespace satchel {

// Opens the packet (it stays open as the collection's stream), reads its header and scans its
// messages into the list, then sorts the list when the configuration asks for it.
// 0 (also for a damaged packet: the messages before the damage are kept and
// `packet_damaged` is set), 8 out of memory, 11 not a packet, 30 header too short,
// 110 cannot open. Every failure but 8 is shown through the user prompts.
int read_packet(const std::string& path);

}  // namespace satchel
