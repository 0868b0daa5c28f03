// Builds stored-message files (190-byte header, CR-ended lines, NUL) for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test_stored {

struct StoredFields {
  std::string from = "John Doe";
  std::string to = "Jane Roe";
  std::string subject = "Hello";
  std::string date = "05 Mar 01  14:07:09";
  uint16_t orig_net = 5020, orig_node = 1042, dest_net = 5020, dest_node = 1;
  uint16_t attributes = 0;
  std::vector<std::string> lines = {"Hello there"};
};

// Stores the value low byte first: 5020, which is 0x139C, becomes 9C 13.
inline void put16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// Each text overwrites as many zero bytes as it is long, so the header stays at 190 bytes. A text
// that fills its field, such as a from-name of 36 bytes, leaves no NUL behind it, and a longer one
// would run into the next field. The default fields give 190 + 12 + 1 = 203 bytes.
inline std::string stored_message(const StoredFields& plan) {
  std::string bytes(190, '\0');
  bytes.replace(0, plan.from.size(), plan.from);
  bytes.replace(36, plan.to.size(), plan.to);
  bytes.replace(72, plan.subject.size(), plan.subject);
  bytes.replace(144, plan.date.size(), plan.date);
  put16(bytes, 166, plan.dest_node);
  put16(bytes, 168, plan.orig_node);
  put16(bytes, 172, plan.orig_net);
  put16(bytes, 174, plan.dest_net);
  put16(bytes, 186, plan.attributes);
  for (const std::string& line : plan.lines) bytes += line + "\r";
  bytes.push_back('\0');
  return bytes;
}

}  // namespace test_stored
