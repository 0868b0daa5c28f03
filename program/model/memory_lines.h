// Text lines of a message held in memory, split exactly as the library's line reader splits
// them from a file, so a message read either way gives the same lines.
#pragma once
#include <bramble.h>

#include <cstddef>

namespace satchel {

struct TextLine {
  std::size_t start = 0;                  // offset of the line's first byte
  std::size_t length = 0;                 // bytes before the terminator, none dropped
  char terminator = FIDOMSG_END_OF_DATA;  // 0 (the message's NUL), CR, LF or end of data
};

// Takes the line at `pos` in the `size` bytes at `data` and moves `pos` past it and its
// terminator (CR LF and LF CR count as one). `more_after` tells whether the data goes on
// beyond `size`; the caller holds every byte a line can need (the text up to its NUL and
// one byte after it). False, with the bytes consumed, where the reader gives no line: at the
// end of the data, and for an empty last line.
bool read_memory_line(const char* data, std::size_t size, bool more_after, std::size_t& pos,
                      TextLine& line);

// The line's bytes as a C string in `buffer` of `buffer_size` bytes, cut as the reader cuts a
// long line (at most buffer_size - 1 bytes kept). Returns buffer.
char* copy_line(const char* data, const TextLine& line, char* buffer, std::size_t buffer_size);

}  // namespace satchel
