// The form dialogs of Copy and Move: the target path with its kind, and the header of a new
// packet.
#pragma once
#include <string>

#include "operations/new_packet_settings.h"

namespace satchel {

// The target dialog on the save window: the path (edited in place) and the kind buttons.
// The kind, or negative when cancelled.
int run_target_dialog(const std::string& title, const std::string& prompt, std::string& path);

// The " Header " dialog: From, To and Password of a new packet. 0 accepted, negative
// cancelled; an address that does not parse springs back to the last valid one.
int run_header_dialog(NewPacketSettings& settings);

}  // namespace satchel
