// Splitting lines held in memory: memchr finds the line ends.
#include "model/memory_lines.h"

#include <algorithm>
#include <cstring>

namespace satchel {
namespace {

// The first NUL, CR or LF in [from, end), or end. Each search stops where the last one hit.
const char* line_end(const char* from, const char* end) {
  const char* found = end;
  for (char byte : {'\r', '\n', '\0'}) {
    const void* hit = std::memchr(from, byte, static_cast<std::size_t>(found - from));
    if (hit != nullptr) found = static_cast<const char*>(hit);
  }
  return found;
}

bool is_line_break(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

bool read_memory_line(const char* data, std::size_t size, bool more_after, std::size_t& pos,
                      TextLine& line) {
  line.start = pos;
  const char* end = data + size;
  const char* stop = line_end(data + pos, end);
  line.length = static_cast<std::size_t>(stop - (data + pos));
  const bool any = line.length > 0;
  if (stop == end) {
    pos = size;
    line.terminator = FIDOMSG_END_OF_DATA;
    return any;
  }
  const char c = *stop;
  pos = static_cast<std::size_t>(stop - data) + 1;
  line.terminator = c;
  if (is_line_break(c) && pos < size && is_line_break(data[pos]) && data[pos] != c) {
    line.terminator = data[pos];
    ++pos;
  }
  // An empty line counts only while the data goes on past it.
  return any || pos < size || more_after;
}

char* copy_line(const char* data, const TextLine& line, char* buffer, std::size_t buffer_size) {
  const std::size_t kept = std::min(line.length, buffer_size - 1);
  std::memcpy(buffer, data + line.start, kept);
  buffer[kept] = '\0';
  return buffer;
}

}  // namespace satchel
