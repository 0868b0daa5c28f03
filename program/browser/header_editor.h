// The packet header editor: the originating and destination addresses and the password of the
// open packet, edited in place on the list's header panel. Only memory changes; the header is
// written later (F2 in the list, or the question when the packet is left).
#pragma once
#include <bramble.h>

#include <string>

#include "model/packet_header.h"

namespace satchel {

// Runs the editor: 0 when accepted (F2, F10, Enter or Alt-X), negative when cancelled (Esc, the
// header left as it was), 1 when refused because the packet is damaged. An accepted edit that
// changes something sets `header_changed` and `file_modified`, and writes the addresses into
// the header either way (auxiliary net 0).
int edit_packet_header();

// Writes the addresses and the password (NUL-padded to 8 bytes) into the header; true when
// they differ from what it held.
bool apply_header_edit(PacketHeader& header, const FidoAddress& orig, const FidoAddress& dest,
                       const std::string& password);

}  // namespace satchel
