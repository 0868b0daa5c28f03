// Appending to an existing file: a careful write into the file itself.
#include "operations/target_append.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "operations/written_targets.h"
#include "screen/directory_view.h"

namespace satchel {

namespace {

constexpr std::size_t kStreamBuffer = 65536;
// New bytes that overwrite old ones (a packet's end word) are written last.
constexpr off_t kHeldBack = 2;

bool read_at(int fd, char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t got = pread(fd, data, size, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;  // the file is shorter than it was
      return false;
    }
    data += got;
    size -= static_cast<std::size_t>(got);
    offset += got;
  }
  return true;
}

bool write_at(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t put = pwrite(fd, data, size, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
    offset += put;
  }
  return true;
}

// The stream's writes: the first held_size bytes into the sink, the rest into the file after
// them.
ssize_t sink_write(void* cookie, const char* data, std::size_t size) {
  auto& sink = *static_cast<TargetAppend::Sink*>(cookie);
  const std::size_t total = size;
  while (size > 0 && sink.written < sink.held_size) {
    sink.held[sink.written++] = *data++;
    --size;
  }
  if (size > 0 && !write_at(sink.fd, data, size, sink.at + sink.written)) return -1;
  sink.written += static_cast<off_t>(size);
  return static_cast<ssize_t>(total);
}

int report_write_error(const std::string& target, int error) {
  show_error("Error write to file '%s':\n%s", shorten_path(target, 50).c_str(),
             reason_text(error).c_str());
  return 29;
}

}  // namespace

TargetAppend::~TargetAppend() {
  // Left unfinished (a write failed): the bytes written past the old end go again.
  if (stream_ == nullptr) return;
  std::fclose(stream_);
  stream_ = nullptr;
  undo(0, false);
}

int TargetAppend::begin(HeldTarget& target, long at) {
  target_ = &target;
  const std::string& path = target.path();
  if (check_unchanged(path, target.identity()) != 0) return 1;
  old_size_ = target.identity().size;
  sink_ = Sink{};
  sink_.fd = fileno(target.stream());
  sink_.at = at;
  sink_.held_size = std::max<off_t>(0, std::min<off_t>(kHeldBack, old_size_ - at));
  old_end_.assign(static_cast<std::size_t>(std::max<off_t>(0, old_size_ - at)), '\0');
  if (!read_at(sink_.fd, old_end_.data(), old_end_.size(), at)) {
    show_error("Error read file '%s'", shorten_path(path, 50).c_str());
    return 30;
  }
  stream_ = fopencookie(&sink_, "w", cookie_io_functions_t{nullptr, sink_write, nullptr, nullptr});
  if (stream_ == nullptr) return report_write_error(path, errno);
  setvbuf(stream_, nullptr, _IOFBF, kStreamBuffer);
  return 0;
}

int TargetAppend::undo(int error, bool report) {
  (void)!write_at(sink_.fd, old_end_.data(), old_end_.size(), sink_.at);
  (void)!ftruncate(sink_.fd, old_size_);
  fsync(sink_.fd);
  return report ? report_write_error(target_->path(), error) : 1;
}

int TargetAppend::finish() {
  const std::string& path = target_->path();
  const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
  const int flush_error = errno;
  std::fclose(stream_);
  stream_ = nullptr;
  if (!flushed) return undo(flush_error, true);
  const off_t new_size = sink_.at + sink_.written;
  if ((new_size < old_size_ && ftruncate(sink_.fd, new_size) != 0) || fsync(sink_.fd) != 0)
    return undo(errno, true);
  // A program that takes no lock may have removed, replaced or grown the file meanwhile: the
  // new messages are not let into a file that is no longer the one at the path.
  struct stat held {};
  FileIdentity expected = target_->identity();
  if (fstat(sink_.fd, &held) == 0) {
    expected.size = held.st_size;
    expected.modified = held.st_mtim;
  }
  const bool whole = held.st_nlink > 0 && held.st_size == new_size;
  if (!whole) return undo(report_changed(path), false);
  if (check_unchanged(path, expected) != 0) return undo(0, false);
  if (!write_at(sink_.fd, sink_.held, static_cast<std::size_t>(sink_.held_size), sink_.at) ||
      fsync(sink_.fd) != 0)
    return undo(errno, true);
  note_written_target(path, sink_.fd);
  mark_stale_if_shown(path);
  return 0;
}

}  // namespace satchel
