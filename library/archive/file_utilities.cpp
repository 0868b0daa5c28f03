// Moving, copying and creating files and directories without ever losing the old content.
#include "archive/file_utilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace bramble {
namespace {

constexpr std::size_t kCopyBlock = 10240;
constexpr std::size_t kTempNameKeep = 200;  // of the target's name, so ".name.XXXXXX" fits

// Closes the descriptor it holds when it goes, unless it was closed on purpose.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now: 0, or the errno of close (a delayed write error shows here).
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// Copies every byte of in to out; a read ends the copy only when it reports the end of the
// file. Stores the bytes copied in *total. 0 or an errno.
int copy_bytes(int in, int out, off_t* total) {
  char block[kCopyBlock];
  *total = 0;
  for (;;) {
    const ssize_t got = ::read(in, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    if (int error = write_all(out, block, static_cast<std::size_t>(got))) return error;
    *total += got;
  }
}

// Makes the new directory entry itself durable; a failure here changes nothing that was
// already done, so it is not reported.
void sync_directory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes a complete copy of source into a new hidden file beside target and renames it over
// target: the target is the old file or the whole copy, never a part. The copy gets the
// source's permission bits and modification time. 0 or an errno; the hidden file never stays.
int replace_with_copy(const char* source, const char* target) {
  Descriptor in(::open(source, O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno;
  struct stat source_info {};
  if (::fstat(in.get(), &source_info) != 0) return errno;
  if (!S_ISREG(source_info.st_mode)) return EINVAL;

  const std::string target_path = target;
  std::string temp =
      directory_of(target_path) + "/." + name_of(target_path).substr(0, kTempNameKeep) + ".XXXXXX";
  Descriptor out(::mkostemp(temp.data(), O_CLOEXEC));
  if (out.get() < 0) return errno;

  off_t copied = 0;
  int error = copy_bytes(in.get(), out.get(), &copied);
  struct stat after {};
  if (error == 0 && ::fstat(in.get(), &after) != 0) error = errno;
  if (error == 0 && copied != after.st_size) error = EIO;  // the source changed under us
  if (error == 0 && ::fchmod(out.get(), source_info.st_mode & 0777) != 0) error = errno;
  if (error == 0 && ::fsync(out.get()) != 0) error = errno;
  const int close_error = out.close();
  if (error == 0) error = close_error;
  if (error == 0) {
    // The time is set once the file is closed, so no later write can change it.
    const struct timespec times[2] = {source_info.st_atim, source_info.st_mtim};
    if (::utimensat(AT_FDCWD, temp.c_str(), times, 0) != 0) error = errno;
  }
  if (error == 0 && ::rename(temp.c_str(), target) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  sync_directory(directory_of(target_path));
  return 0;
}

}  // namespace

int move_file(const char* source, const char* target) {
  if (source == nullptr || target == nullptr || *source == '\0' || *target == '\0') return EINVAL;
  // rename replaces an existing target in one step, whatever its permission bits.
  if (::rename(source, target) == 0) return 0;
  if (errno != EXDEV) return errno;
  if (int error = replace_with_copy(source, target)) return error;
  // The source goes last: until here every failure left it in place.
  return ::unlink(source) == 0 ? 0 : errno;
}

int copy_file(const char* source, const char* target) {
  if (source == nullptr || target == nullptr || *source == '\0' || *target == '\0') return 1;
  return replace_with_copy(source, target) == 0 ? 0 : 1;
}

int make_directories(const char* path) {
  if (path == nullptr || *path == '\0') return ENOENT;
  const std::string whole = path;
  std::size_t end = 0;
  while (end < whole.size()) {
    end = whole.find('/', end + 1);
    if (end == std::string::npos) end = whole.size();
    const std::string prefix = whole.substr(0, end);
    if (prefix.empty() || prefix.back() == '/') continue;  // the root, or a doubled slash
    struct stat info {};
    if (::stat(prefix.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return ENOTDIR;
      continue;
    }
    if (errno != ENOENT) return errno;
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

}  // namespace bramble
