// Builds stored-message files (190-byte header, CR-ended lines, NUL) for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test_stored {

struct StoredSpec {
  std::string from = "John Doe";
  std::string to = "Jane Roe";
  std::string subject = "Hello";
  std::string date = "05 Mar 01  14:07:09";
  uint16_t orig_net = 5020, orig_node = 1042, dest_net = 5020, dest_node = 1;
  uint16_t attributes = 0;
  std::vector<std::string> lines = {"Hello there"};
};

inline void put16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

inline std::string stored_message(const StoredSpec& spec) {
  std::string bytes(190, '\0');
  bytes.replace(0, spec.from.size(), spec.from);
  bytes.replace(36, spec.to.size(), spec.to);
  bytes.replace(72, spec.subject.size(), spec.subject);
  bytes.replace(144, spec.date.size(), spec.date);
  put16(bytes, 166, spec.dest_node);
  put16(bytes, 168, spec.orig_node);
  put16(bytes, 172, spec.orig_net);
  put16(bytes, 174, spec.dest_net);
  put16(bytes, 186, spec.attributes);
  for (const std::string& line : spec.lines) bytes += line + "\r";
  bytes.push_back('\0');
  return bytes;
}

}  // namespace test_stored
