// Packets built in tests: a header and packed messages from plain records, each field set on
// its own so that a table row can change one of them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_packets {

struct HeaderFields {
  uint16_t orig_zone = 2, orig_net = 5020, orig_node = 1, orig_point = 0;
  uint16_t dest_zone = 2, dest_net = 5020, dest_node = 2, dest_point = 0;
  uint16_t aux_net = 0;
  std::optional<uint16_t> orig_zone_copy, dest_zone_copy;  // default: the zones
  uint16_t year = 2026, month = 11, day = 16, hour = 7, minute = 30, second = 5;
  uint16_t baud = 0;
  uint16_t packet_type = 2;
  uint8_t product_low = 0xFE, product_high = 0, revision_major = 0, revision_minor = 24;
  std::string password;  // up to 8 bytes
  uint16_t capability = 0x0001, capability_copy = 0x0100;
  std::string product_data = std::string(4, '\0');
};

struct MessageFields {
  uint16_t separator = 2;
  uint16_t orig_node = 1, dest_node = 2, orig_net = 5020, dest_net = 5020;
  uint16_t attributes = 0, cost = 0;
  std::string date = "16 Dec 26  07:30:05";  // stored in 20 bytes, NUL-padded
  std::string to = "All";
  std::string from = "Sysop";
  std::string subject = "Hello";
  std::string text = "Hello there.\r";
  bool text_nul = true;  // the NUL that closes the text
};

struct PacketPlan {
  HeaderFields header;
  std::vector<MessageFields> messages;
  bool end_word = true;
  std::string trailing;  // bytes after the end word
};

std::string header_bytes(const HeaderFields& header);
std::string message_bytes(const MessageFields& message);
std::string build_packet(const PacketPlan& packet);

// The lines, each followed by `line_end`.
std::string text_of(const std::vector<std::string>& lines, const std::string& line_end = "\r");

// An echomail text: AREA line, MSGID, body lines, tear, origin and SEEN-BY/PATH lines.
std::string echomail_text(const std::string& area, const std::string& msgid,
                          const std::vector<std::string>& body, const std::string& origin_address);

}  // namespace test_packets
