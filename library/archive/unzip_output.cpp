// The file an extracted member is written to: a unique hidden work file beside the target,
// put in place only when the member was extracted in full.
#include "archive/unzip_output.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "archive/dos_time.h"

namespace bramble {
namespace {

// Builds the target path and carries a work file through create, write and commit, which must be
// called in that order. work_path_ is set only while there is a work file to remove, so the
// destructor deletes it after a failed or abandoned extraction and leaves a committed target
// alone.
constexpr int max_attempts = 100;

// Atomic, so threads extracting at the same time draw different numbers.
std::atomic<unsigned> work_counter{0};

}  // namespace

// The name docs/a.txt with directory out gives out/a.txt, while docs/ has an empty last part and
// is refused. On false, path keeps its old value.
bool unzip_target_path(const char* directory, const char* stored_name, std::string& path) {
  const char* base = stored_name;
  for (const char* p = stored_name; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  if (!*base || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) return false;
  const std::size_t dir_length = std::strlen(directory);
  const bool slash = dir_length > 0 && directory[dir_length - 1] != '/';
  char buffer[PATH_MAX];
  const int n = std::snprintf(buffer, sizeof buffer, "%s%s%s", directory, slash ? "/" : "", base);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) return false;
  path = buffer;
  return true;
}

UnzipOutput::~UnzipOutput() {
  if (file_) std::fclose(file_);
  if (!work_path_.empty()) unlink(work_path_.c_str());
}

bool UnzipOutput::create(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u", static_cast<long>(getpid()),
                  work_counter.fetch_add(1));
    std::string work = dir + "." + base + suffix;
    if (work.size() >= PATH_MAX) return false;
    // O_EXCL refuses a name that already exists, and the next attempt draws a new number. In
    // process 123 with the counter at 0, /tmp/a.txt is written as /tmp/.a.txt.123.0.
    int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    file_ = fdopen(fd, "wb");
    if (!file_) {
      ::close(fd);
      unlink(work.c_str());
      return false;
    }
    work_path_ = work;
    target_ = target;
    return true;
  }
  return false;
}

bool UnzipOutput::write(const void* data, std::size_t n) {
  // The stream buffers its data, so a full disk may show only when commit closes the file.
  return n == 0 || std::fwrite(data, 1, n, file_) == n;
}

int UnzipOutput::commit(std::uint16_t dos_date, std::uint16_t dos_time) {
  const int closed = std::fclose(file_);
  // Cleared before the result is checked, because fclose ends the stream even when it fails and
  // the destructor must not close it again.
  file_ = nullptr;
  if (closed != 0) return 29;
  // Dated after closing, so no late write changes the time again.
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = unix_from_dos(dos_date, dos_time);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  utimensat(AT_FDCWD, work_path_.c_str(), times, 0);
  if (std::rename(work_path_.c_str(), target_.c_str()) != 0) return 110;
  // Cleared only after the rename, so that on the failure returns above the destructor still
  // removes the work file.
  work_path_.clear();
  return 0;
}

}  // namespace bramble
