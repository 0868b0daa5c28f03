// A stretch of a file held in memory and read on in large blocks, so a scan over the file
// finds its bytes with memchr and needs no seek or small read per record.
#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>

#include "model/large_blocks.h"

namespace satchel {

class FileWindow {
 public:
  // Reads `stream` from its present position, which is file offset `start`.
  FileWindow(std::FILE* stream, long start);
  // Reads the file open as `fd` from offset `start` on, leaving the descriptor's own offset
  // alone: another thread may read the same file meanwhile.
  FileWindow(int fd, long start);

  // Makes the bytes before offset `end` available as far as the file has them; false when
  // the file ends first.
  bool reach(long end);
  // Offset of the first `byte` at or after `from` (which must be held or next to read),
  // reading on as needed; -1 when the file ends first.
  long find(char byte, long from);
  // Drops every held byte and reads the file open as `fd` from offset `start` on (as the
  // second constructor does), keeping the buffer: the jump takes no fresh memory.
  void restart_at(int fd, long start);
  // The bytes from here on stay held; earlier ones may be dropped by the next read.
  void keep_from(long offset) { keep_from_ = offset; }

  // The held byte at `offset`; valid until the next reach() or find().
  const char* at(long offset) const { return buffer_.get() + (offset - base_); }
  // The offset just after the last byte held.
  long end() const { return base_ + static_cast<long>(length_); }
  bool file_ended() const { return ended_; }

 private:
  // Reads the next block (moving or growing the buffer when it is full); false at the end.
  bool read_more();
  // Reads up to `size` bytes at end() into `to`; how many, 0 at the end of the file.
  std::size_t read_into(char* to, std::size_t size);

  std::FILE* stream_ = nullptr;
  int fd_ = -1;  // read instead of stream_ when that is nullptr
  LargeBlock<char> buffer_;
  std::size_t capacity_ = 0;
  std::size_t block_;  // the least room a read asks for, doubled by each read up to a limit
  std::size_t length_ = 0;
  long base_;  // file offset of the buffer's first byte
  long keep_from_;
  bool ended_ = false;
};

}  // namespace satchel
