// The message text line reader: lines of NUL-terminated FidoNet texts from a stdio stream.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

namespace bramble {

// Bytes read from the stream at a time. Nothing outside the reader depends on it.
inline constexpr std::size_t kLineBlockSize = 4096;

// The terminator reported when a line ends because the data ended (never 0, CR or LF).
inline constexpr char kEndOfData = static_cast<char>(0xFF);

// Reads lines ended by CR, LF, CR LF, LF CR or the NUL that closes a message.
// One reader follows one stream at a time; switching streams or places goes through seek().
class LineReader {
 public:
  explicit LineReader(std::size_t block_size = kLineBlockSize) : block_size_(block_size) {}

  // Empties the block and seeks the stream; origin 0 start, 1 current, 2 end.
  // Returns 0, or -1 when the seek fails. Leaves tell() as it was.
  int seek(std::FILE* stream, long offset, int origin);

  // File offset just after the last byte a line consumed.
  long tell() const { return tell_; }

  // Reads one line into buffer (at most size - 1 bytes kept, the rest of a long line dropped)
  // and stores the byte that ended it in *terminator (may be null): 0 for the message's NUL,
  // CR or LF, or kEndOfData. Returns buffer, or null when nothing was left to read.
  char* get_line(char* buffer, int size, std::FILE* stream, char* terminator);

 private:
  // Makes a byte available at pos_, reading the next block when the block is used up.
  // False at the end of the data.
  bool fill(std::FILE* stream);

  std::size_t block_size_;
  std::unique_ptr<char[]> block_;
  std::size_t pos_ = 0;     // next byte of the block to take
  std::size_t length_ = 0;  // bytes the last read obtained
  long block_start_ = 0;    // file offset of the block's first byte
  long tell_ = 0;
};

// The reader behind the library's exports, shared by every caller.
LineReader& shared_line_reader();

// Every blank becomes '_' (encode) or every '_' a blank (decode), in place. Null stays null.
char* encode_blanks(char* text);
char* decode_blanks(char* text);

}  // namespace bramble
