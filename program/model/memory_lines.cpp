// Splitting lines held in memory.
#include "model/memory_lines.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace satchel {
namespace {

// The first NUL, CR or LF in [from, end), or end. Most lines are a few dozen bytes, too short
// for a memchr call per byte value to pay: where SSE2 is there, sixteen bytes are looked at
// at a time, and the rest byte by byte.
const char* line_end(const char* from, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  for (; end - from >= 16; from += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                     _mm_cmpeq_epi8(block, nul));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return from + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  while (from < end && *from != '\r' && *from != '\n' && *from != '\0') ++from;
  return from;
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
