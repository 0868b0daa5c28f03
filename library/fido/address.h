// FidoNet addresses: parsing the text forms, printing, ordering and copying.
#pragma once

#include "bramble.h"

namespace bramble {

// Longest printed form, "65535:65535/65535.65535@" and a 15-character domain, plus its NUL.
inline constexpr int kAddressTextSize = 40;

// Parses text into *address; defaults (may be null, may be address itself) supply the zone,
// net and node the text leaves out. Returns 1 for a valid address; -1 otherwise, with
// *address reset to zone, net and node 0xFFFF, point 0, no domain.
int parse_address(const char* text, FidoAddress* address, const FidoAddress* defaults);

// Writes zone:net/node.point@domain, leaving out a zone of 0, a point of 0 and an empty
// domain; a null address gives an empty text. buffer needs kAddressTextSize bytes.
char* format_address(const FidoAddress* address, char* buffer);

// Orders by zone, net, node and point as signed 16-bit numbers, then by the domain without
// regard to ASCII letter case. A null address sorts first.
int compare_addresses(const FidoAddress* a, const FidoAddress* b);

// Copies source into destination, or clears destination when source is null.
FidoAddress* store_address(FidoAddress* destination, const FidoAddress* source);

}  // namespace bramble
