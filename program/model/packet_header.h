// The 58-byte packet header (type 2 with the type 2+ fields) and the values derived from it.
//
//   0 orig node      2 dest node      4 year      6 month (0 = Jan)   8 day
//  10 hour          12 minute        14 second   16 baud             18 packet type (2)
//  20 orig net (0xFFFF: a point using the auxiliary net)             22 dest net
//  24 product code low   25 revision major   26 password, 8 bytes NUL-padded
//  34 orig zone copy     36 dest zone copy   38 auxiliary net   40 capability validation copy
//  42 product code high  43 revision minor   44 capability word
//  46 orig zone     48 dest zone     50 orig point     52 dest point     54 product data, 4 bytes
#pragma once
#include <bramble.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/little_endian.h"

namespace satchel {

constexpr size_t kPacketHeaderSize = 58;

namespace packet_field {
constexpr size_t kOrigNode = 0, kDestNode = 2, kYear = 4, kMonth = 6, kDay = 8, kHour = 10,
                 kMinute = 12, kSecond = 14, kBaud = 16, kPacketType = 18, kOrigNet = 20,
                 kDestNet = 22, kProductLow = 24, kRevisionMajor = 25, kPassword = 26,
                 kOrigZoneCopy = 34, kDestZoneCopy = 36, kAuxNet = 38, kCapabilityCopy = 40,
                 kProductHigh = 42, kRevisionMinor = 43, kCapability = 44, kOrigZone = 46,
                 kDestZone = 48, kOrigPoint = 50, kDestPoint = 52, kProductData = 54;
constexpr size_t kPasswordSize = 8;
}  // namespace packet_field

// The header bytes exactly as read; fields are reached through word()/set_word().
struct PacketHeader {
  std::array<unsigned char, kPacketHeaderSize> bytes{};

  uint16_t word(size_t offset) const { return bramble::get_le16(bytes.data() + offset); }
  void set_word(size_t offset, uint16_t value) { bramble::put_le16(bytes.data() + offset, value); }
};

// Originating address: the auxiliary net stands in for the net of a point whose net is 0xFFFF.
FidoAddress packet_orig_address(const PacketHeader& header);
FidoAddress packet_dest_address(const PacketHeader& header);
// High byte * 256 + low byte.
unsigned packet_product_code(const PacketHeader& header);
// The password, up to 8 characters.
std::string packet_password(const PacketHeader& header);
// Type 2+ when both zone copies equal the zones, or the originating net is 0xFFFF.
bool packet_is_type_2plus(const PacketHeader& header);
// "Type 2+ (FSC-0048)" or "Type 2 (FSC-0039)".
const char* packet_type_name(const PacketHeader& header);
// "%2u %s %04u  %02u:%02u:%02u": day, month name (month value modulo 12, 0 = Jan), year and
// time, whatever the words hold.
std::string packet_date_text(const PacketHeader& header);
// The validation copy, its bytes swapped back, equals the capability word.
bool packet_capability_valid(const PacketHeader& header);

}  // namespace satchel
