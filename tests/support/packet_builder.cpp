// Packets built in tests from plain records.
#include "packet_builder.h"

namespace test_packets {

namespace {

// Writes records out as raw bytes, field by field in wire order, with 16-bit values stored low
// byte first. build_packet joins one header, the messages in order, an optional end word and loose
// trailing bytes. Values go out as given, without checks, so a test can build a malformed packet
// by changing one field. The text helpers at the end make strings meant for a message's text.
void put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

// Longer text is cut and shorter text is padded, so a full field carries no closing NUL: an
// eight-character password fills its 8 bytes.
void put_fixed(std::string& out, const std::string& text, size_t size) {
  std::string field = text.substr(0, size);
  field.resize(size, '\0');
  out += field;
}

}  // namespace

// The order of these calls is the layout, 58 bytes in total; moving one shifts the fields after
// it.
std::string header_bytes(const HeaderFields& h) {
  std::string out;
  put16(out, h.orig_node);
  put16(out, h.dest_node);
  put16(out, h.year);
  put16(out, h.month);
  put16(out, h.day);
  put16(out, h.hour);
  put16(out, h.minute);
  put16(out, h.second);
  put16(out, h.baud);
  put16(out, h.packet_type);
  put16(out, h.orig_net);
  put16(out, h.dest_net);
  out.push_back(static_cast<char>(h.product_low));
  out.push_back(static_cast<char>(h.revision_major));
  put_fixed(out, h.password, 8);
  // An unset copy follows its zone: orig_zone = 3 alone puts 3 in both places, while setting the
  // copy makes the two disagree.
  put16(out, h.orig_zone_copy.value_or(h.orig_zone));
  put16(out, h.dest_zone_copy.value_or(h.dest_zone));
  put16(out, h.aux_net);
  put16(out, h.capability_copy);
  out.push_back(static_cast<char>(h.product_high));
  out.push_back(static_cast<char>(h.revision_minor));
  put16(out, h.capability);
  put16(out, h.orig_zone);
  put16(out, h.dest_zone);
  put16(out, h.orig_point);
  put16(out, h.dest_point);
  put_fixed(out, h.product_data, 4);
  return out;
}

std::string message_bytes(const MessageFields& m) {
  std::string out;
  put16(out, m.separator);
  put16(out, m.orig_node);
  put16(out, m.dest_node);
  put16(out, m.orig_net);
  put16(out, m.dest_net);
  put16(out, m.attributes);
  put16(out, m.cost);
  // The default date has 19 characters, so one NUL fills the twentieth byte.
  put_fixed(out, m.date, 20);
  out += m.to;
  out.push_back('\0');
  out += m.from;
  out.push_back('\0');
  out += m.subject;
  out.push_back('\0');
  out += m.text;
  if (m.text_nul) out.push_back('\0');
  return out;
}

std::string build_packet(const PacketPlan& packet) {
  std::string out = header_bytes(packet.header);
  for (const MessageFields& m : packet.messages) out += message_bytes(m);
  // Two zero bytes stand where the next message's separator would be.
  if (packet.end_word) out += std::string(2, '\0');
  out += packet.trailing;
  return out;
}

std::string text_of(const std::vector<std::string>& lines, const std::string& line_end) {
  std::string out;
  for (const std::string& line : lines) out += line + line_end;
  return out;
}

std::string echomail_text(const std::string& area, const std::string& msgid,
                          const std::vector<std::string>& body, const std::string& origin_address) {
  std::vector<std::string> lines = {"AREA:" + area};
  if (!msgid.empty()) lines.push_back("\x01MSGID: " + msgid);
  lines.push_back("\x01TZUTC: 0100");
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("--- Satchel test");
  lines.push_back(" * Origin: A test system (" + origin_address + ")");
  lines.push_back("SEEN-BY: 5020/1 2 3");
  lines.push_back("\x01PATH: 5020/1");
  return text_of(lines);
}

}  // namespace test_packets
