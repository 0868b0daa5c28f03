// An archive opened for reading, with reads at 64-bit positions that either deliver every
// byte asked for or fail.
#include "archive/archive_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bramble {

ArchiveInput::~ArchiveInput() {
  // Closing the stream also gives up the lock that open() took.
  if (file_) std::fclose(file_);
}

bool ArchiveInput::open(const char* path) {
  file_ = std::fopen(path, "rb");
  if (!file_) return false;
  // The zeroed l_start and l_len make the lock cover the whole file, however long it grows.
  // F_SETLK does not wait, so a conflicting write lock makes open() fail at once.
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  struct stat st {};
  if (fcntl(fileno(file_), F_SETLK, &lock) != 0 || fstat(fileno(file_), &st) != 0 ||
      !S_ISREG(st.st_mode)) {
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool ArchiveInput::read_at(std::uint64_t pos, void* buffer, std::size_t n) {
  // Written as a subtraction because pos + n could wrap. With size_ 100 and pos 90, n may be at
  // most 10. This refusal leaves read_failed_ unset.
  if (pos > size_ || n > size_ - pos) return false;
  return read_some(pos, buffer, n) == n;
}

std::size_t ArchiveInput::read_some(std::uint64_t pos, void* buffer, std::size_t n) {
  if (!file_ || pos >= size_ || pos > static_cast<std::uint64_t>(INT64_MAX)) return 0;
  if (fseeko(file_, static_cast<off_t>(pos), SEEK_SET) != 0) {
    read_failed_ = true;
    return 0;
  }
  std::size_t got = std::fread(buffer, 1, n, file_);
  // A short count at the end of the file is no failure. Once set, the flag stays set for the life
  // of the object.
  if (got < n && std::ferror(file_)) read_failed_ = true;
  return got;
}

}  // namespace bramble
