// Packed lines: walking the length prefixes to the line asked for.
#include "model/packed_lines.h"

#include <cstddef>

namespace satchel {
namespace {

// Lines lie back to back with no index, so a lookup hops over each length prefix before the one
// wanted, in the form append writes: 300 bytes give 0x2C, 0x01.
std::size_t length_at(const char* at) {
  return static_cast<unsigned char>(at[0]) |
         static_cast<std::size_t>(static_cast<unsigned char>(at[1])) << 8;
}

}  // namespace

std::string_view PackedLines::operator[](int index) const {
  const char* at = block_;
  for (int i = 0; i < index; ++i) at += 2 + length_at(at);
  return std::string_view(at + 2, length_at(at));
}

void PackedLines::append(std::string& out, std::string_view line) {
  // A longer line is cut, as its length must fit two bytes.
  line = line.substr(0, 0xFFFF);
  out.push_back(static_cast<char>(line.size() & 0xFF));
  out.push_back(static_cast<char>(line.size() >> 8 & 0xFF));
  out.append(line);
}

}  // namespace satchel
