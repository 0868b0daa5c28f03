// Values derived from the packet header.
#include "model/packet_header.h"

#include <cstdio>
#include <cstring>

namespace satchel {

using namespace packet_field;

// Each value is worked out afresh from the raw header bytes, through little-endian words at the
// packet_field offsets, and the header is never changed. Odd field values are not reported as
// errors: they go into the result as they stand, or are brought into range where they pick a month
// name.
FidoAddress packet_orig_address(const PacketHeader& header) {
  FidoAddress address{};
  address.zone = header.word(kOrigZone);
  address.point = header.word(kOrigPoint);
  // Both conditions are needed: with point 0 a net of 0xFFFF is kept as it is.
  address.net = (address.point != 0 && header.word(kOrigNet) == 0xFFFF) ? header.word(kAuxNet)
                                                                        : header.word(kOrigNet);
  address.node = header.word(kOrigNode);
  return address;
}

FidoAddress packet_dest_address(const PacketHeader& header) {
  FidoAddress address{};
  address.zone = header.word(kDestZone);
  address.net = header.word(kDestNet);
  address.node = header.word(kDestNode);
  address.point = header.word(kDestPoint);
  return address;
}

unsigned packet_product_code(const PacketHeader& header) {
  return header.bytes[kProductHigh] * 256u + header.bytes[kProductLow];
}

std::string packet_password(const PacketHeader& header) {
  const char* text = reinterpret_cast<const char*>(header.bytes.data() + kPassword);
  // A password that fills all 8 bytes has no NUL, so the length is bounded by the field.
  return std::string(text, strnlen(text, kPasswordSize));
}

bool packet_is_type_2plus(const PacketHeader& header) {
  // Zones and copies that are all zero match too, and so count as type 2+.
  return (header.word(kOrigZoneCopy) == header.word(kOrigZone) &&
          header.word(kDestZoneCopy) == header.word(kDestZone)) ||
         header.word(kOrigNet) == 0xFFFF;
}

const char* packet_type_name(const PacketHeader& header) {
  return packet_is_type_2plus(header) ? "Type 2+ (FSC-0048)" : "Type 2 (FSC-0039)";
}

bool packet_capability_valid(const PacketHeader& header) {
  uint16_t copy = header.word(kCapabilityCopy);
  // A copy of 0x0100 swaps to 0x0001 and matches a capability word of 0x0001.
  uint16_t swapped = static_cast<uint16_t>((copy >> 8) | (copy << 8));
  return swapped == header.word(kCapability);
}

namespace {
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

std::string packet_date_text(const PacketHeader& header) {
  // Room for every field at its widest (words up to 65535): a corrupt header cannot overrun.
  char text[64];
  std::snprintf(
      text, sizeof text, "%2u %s %04u  %02u:%02u:%02u", static_cast<unsigned>(header.word(kDay)),
      kMonths[header.word(kMonth) % 12], static_cast<unsigned>(header.word(kYear)),
      static_cast<unsigned>(header.word(kHour)), static_cast<unsigned>(header.word(kMinute)),
      static_cast<unsigned>(header.word(kSecond)));
  return text;
}

}  // namespace satchel
