// Reading a damaged packet past its damage from its message list: Alt-R, the ranges on the
// header frame and Alt-D, which lists them.
#pragma once
#include <cstdint>

namespace satchel {

// Alt-R: reads the open damaged packet past its damage and shows the list again with the
// recovered messages. The key the list acts on afterwards.
std::int32_t read_past_damage_in_list();

// Alt-D: the damaged ranges (offset, length, cause) in a window of their own.
void show_damaged_ranges();

// The damaged ranges found by Alt-R on the top frame of the header window of client width
// `client_width`, between the damaged and the read-only markers; a plain frame before.
void put_damaged_ranges(int window, int client_width);

}  // namespace satchel
