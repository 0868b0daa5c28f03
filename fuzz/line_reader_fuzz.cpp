// Fuzzes the message line reader: any bytes, any buffer size, any block size give the same
// lines, and a terminator of 0 always means a NUL was really read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fido/line_reader.h"

namespace {

struct Line {
  std::string text;
  char terminator;
  // Offset just past the line, as the reader reports it.
  long tell;
  bool operator==(const Line&) const = default;
};

void check(bool ok) {
  if (!ok) std::abort();
}

// Reads the bytes from start to end through one reader and returns each line with its terminator
// and offset. The vector is not const because fmemopen takes a non-const buffer.
std::vector<Line> read_all(std::vector<char>& bytes, std::size_t block, int size) {
  std::vector<Line> lines;
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  check(stream != nullptr);
  bramble::LineReader reader(block);
  check(reader.seek(stream, 0, 0) == 0);
  std::vector<char> buffer(size);
  const long length = static_cast<long>(bytes.size());
  long before = 0;
  char terminator;
  while (reader.get_line(buffer.data(), size, stream, &terminator)) {
    const long tell = reader.tell();
    // Each line must consume at least one byte, which also guarantees that the loop ends.
    check(tell > before && tell <= length);
    check(std::strlen(buffer.data()) < static_cast<std::size_t>(size));
    // The byte before tell is the last one consumed: for "ab\r" read whole, tell is 3 and bytes[2]
    // is the '\r'.
    if (terminator == 0) check(bytes[tell - 1] == '\0');
    if (terminator == bramble::kEndOfData) check(tell == length);
    if (terminator == '\r' || terminator == '\n') check(bytes[tell - 1] == terminator);
    lines.push_back({buffer.data(), terminator, tell});
    before = tell;
    check(lines.size() <= bytes.size());
  }
  // Stopping short of the end is accepted only when the last terminator is not kEndOfData.
  check(reader.tell() == length || terminator != bramble::kEndOfData);
  std::fclose(stream);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes choose the sizes, so three leave at least one byte to read.
  if (size < 3) return 0;
  // Gives a buffer of 1 to 64 bytes and, below, a block of 1 to 9, so that lines often straddle
  // blocks.
  const int buffer_size = 1 + data[0] % 64;
  const std::size_t small_block = 1 + data[1] % 9;
  std::vector<char> bytes(data + 2, data + size);

  std::vector<Line> lines = read_all(bytes, bramble::kLineBlockSize, buffer_size);
  // Equality covers text, terminator and offset of each line, so the block size must not show in
  // the result.
  check(read_all(bytes, small_block, buffer_size) == lines);
  return 0;
}
