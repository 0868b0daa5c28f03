// The file window: one buffer, compacted or grown when a read finds it full. The reads start
// small and double up to kBlockSize, and the buffer grows as the message stores do
// (large_blocks.h), so a small file costs little and a large one is read in large blocks.
#include "model/file_window.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace satchel {
namespace {

constexpr std::size_t kFirstReadSize = 16 << 10;
constexpr std::size_t kBlockSize = 1 << 20;

}  // namespace

FileWindow::FileWindow(std::FILE* stream, long start)
    : stream_(stream), block_(kFirstReadSize), base_(start), keep_from_(start) {}

FileWindow::FileWindow(int fd, long start)
    : fd_(fd), block_(kFirstReadSize), base_(start), keep_from_(start) {}

void FileWindow::restart_at(int fd, long start) {
  stream_ = nullptr;
  fd_ = fd;
  base_ = keep_from_ = start;
  length_ = 0;
  ended_ = false;
}

std::size_t FileWindow::read_into(char* to, std::size_t size) {
  if (stream_ != nullptr) return std::fread(to, 1, size, stream_);
  for (;;) {
    const ssize_t got = pread(fd_, to, size, end());
    if (got >= 0) return static_cast<std::size_t>(got);
    // A read error ends the file, as it does for a stream.
    if (errno != EINTR) return 0;
  }
}

bool FileWindow::read_more() {
  if (ended_) return false;
  if (capacity_ - length_ < block_ / 2) {
    const std::size_t dropped = static_cast<std::size_t>(keep_from_ - base_);
    if (dropped > 0 && dropped <= length_) {
      std::memmove(buffer_.get(), buffer_.get() + dropped, length_ - dropped);
      length_ -= dropped;
      base_ = keep_from_;
    }
    if (capacity_ - length_ < block_ / 2) {
      // A record longer than the buffer, or reads grown larger: the buffer grows.
      // At least doubled: a message longer than a large block needs a larger one.
      const std::size_t bigger = std::max({block_, next_block_size(capacity_), capacity_ * 2});
      LargeBlock<char> grown = allocate_large_block<char>(bigger);
      if (!grown) throw std::bad_alloc();
      if (length_ > 0) std::memcpy(grown.get(), buffer_.get(), length_);
      buffer_ = std::move(grown);
      capacity_ = bigger;
    }
  }
  const std::size_t got = read_into(buffer_.get() + length_, capacity_ - length_);
  length_ += got;
  block_ = std::min(block_ * 2, kBlockSize);
  if (got == 0) ended_ = true;
  return got > 0;
}

bool FileWindow::reach(long end_offset) {
  while (end() < end_offset)
    if (!read_more()) return false;
  return true;
}

long FileWindow::find(char byte, long from) {
  for (;;) {
    if (from < end()) {
      const void* hit = std::memchr(at(from), byte, static_cast<std::size_t>(end() - from));
      if (hit != nullptr) return from + (static_cast<const char*>(hit) - at(from));
      from = end();
    }
    if (!read_more()) return -1;
  }
}

}  // namespace satchel
