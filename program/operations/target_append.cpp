// Appending to an existing file: a new file renamed over it, or, in a directory that takes
// no new file, a careful write into the file itself.
#include "operations/target_append.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "operations/message_text.h"
#include "screen/directory_view.h"

namespace satchel {

namespace {

constexpr std::size_t kBlockSize = 65536;
// New bytes that overwrite old ones (a packet's end word) are written last.
constexpr long kHeldBack = 2;

bool directory_refuses(int error) {
  return error == EACCES || error == EPERM;
}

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

// Copies `size` bytes from offset `from` of `in` to offset `to` of `out`.
bool copy_range(int in, off_t from, int out, off_t to, off_t size) {
  std::vector<char> block(kBlockSize);
  while (size > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<off_t>(size, kBlockSize));
    if (!read_at(in, block.data(), want, from) || !write_at(out, block.data(), want, to))
      return false;
    from += static_cast<off_t>(want);
    to += static_cast<off_t>(want);
    size -= static_cast<off_t>(want);
  }
  return true;
}

int report_write_error(const std::string& target, int error) {
  show_error("Error write to file '%s':\n%s", shorten_path(target, 50).c_str(),
             reason_text(error).c_str());
  return 29;
}

}  // namespace

TargetAppend::~TargetAppend() {
  if (scratch_ != nullptr) std::fclose(scratch_);
}

int TargetAppend::begin(HeldTarget& target, long at) {
  target_ = &target;
  at_ = at;
  const int error = joined_.try_create(target.path());
  if (error == 0) {
    if (copy_bytes(target.stream(), 0, at, joined_.stream())) return 0;
    if (std::ferror(joined_.stream())) return report_write_error(target.path(), errno);
    show_error("Error read file '%s'", shorten_path(target.path(), 50).c_str());
    return 30;
  }
  if (!directory_refuses(error)) return report_not_written(target.path(), error, true);
  scratch_ = std::tmpfile();
  return scratch_ != nullptr ? 0 : report_write_error(target.path(), errno);
}

std::FILE* TargetAppend::stream() const {
  return scratch_ != nullptr ? scratch_ : joined_.stream();
}

int TargetAppend::finish() {
  if (scratch_ != nullptr) return write_in_place();
  int result = joined_.finish();
  if (result == 0) result = joined_.commit(&target_->identity());
  return result;
}

// Everything after the held-back bytes goes first and is synced; then the held-back bytes
// replace the old ones at `at_`. Until that last small write a reader finds the old file's
// end where it was (a packet's end word), whatever follows it. Any failure puts the old
// bytes back and cuts the file to its old length.
int TargetAppend::write_in_place() {
  const std::string& path = target_->path();
  if (check_unchanged(path, target_->identity()) != 0) return 1;
  const int fd = fileno(target_->stream());
  const int in = fileno(scratch_);
  const off_t old_size = target_->identity().size;
  struct stat scratch_info {};
  if (std::fflush(scratch_) != 0 || std::ferror(scratch_) || fstat(in, &scratch_info) != 0)
    return report_write_error(path, errno);
  const off_t total = scratch_info.st_size;
  const off_t held_back = std::max<off_t>(0, std::min<off_t>({kHeldBack, total, old_size - at_}));
  std::string old_end(static_cast<std::size_t>(std::max<off_t>(0, old_size - at_)), '\0');
  char first[kHeldBack];
  if (!read_at(fd, old_end.data(), old_end.size(), at_) ||
      !read_at(in, first, static_cast<std::size_t>(held_back), 0)) {
    show_error("Error read file '%s'", shorten_path(path, 50).c_str());
    return 30;
  }
  const off_t new_size = at_ + total;
  const bool ok = copy_range(in, held_back, fd, at_ + held_back, total - held_back) &&
                  (new_size >= old_size || ftruncate(fd, new_size) == 0) && fsync(fd) == 0 &&
                  write_at(fd, first, static_cast<std::size_t>(held_back), at_) && fsync(fd) == 0;
  if (ok) {
    mark_stale_if_shown(path);
    return 0;
  }
  const int error = errno;
  (void)!write_at(fd, old_end.data(), old_end.size(), at_);
  (void)!ftruncate(fd, old_size);
  fsync(fd);
  return report_write_error(path, error);
}

}  // namespace satchel
