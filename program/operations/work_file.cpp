// The work file of the writers: a hidden file beside the file it will replace.
#include "operations/work_file.h"

#include <bramble.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/directory_view.h"
#include "startup/shorten_path.h"
#include "startup/user_prompts.h"

namespace satchel {

namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The permission bits a file made by the user's programs gets: 0666 less the umask.
mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int WorkFile::create(const std::string& target) {
  discard();
  std::string name = directory_of(target) + "/.satchel-work-XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);  // O_EXCL, mode 0600
  std::FILE* file = fd >= 0 ? fdopen(fd, "wb+") : nullptr;
  if (file == nullptr) {
    if (fd >= 0) {
      close(fd);
      unlink(name.c_str());
    }
    show_error("Can't create file '%s'", shorten_path(name, 50).c_str());
    return 110;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  fcntl(fd, F_SETLK, &lock);  // a new, unique file: nobody else can hold a lock on it
  stream_ = file;
  path_ = name;
  return 0;
}

int WorkFile::finish() {
  bool ok = stream_ != nullptr && std::fflush(stream_) == 0 && std::ferror(stream_) == 0 &&
            fsync(fileno(stream_)) == 0;
  if (stream_ != nullptr && std::fclose(stream_) != 0) ok = false;
  stream_ = nullptr;
  if (!ok) {
    show_error("Error write to file '%s'", shorten_path(path_, 50).c_str());
    discard();
    return 29;
  }
  return 0;
}

int WorkFile::commit(const std::string& target) {
  struct stat info {};
  const mode_t mode = stat(target.c_str(), &info) == 0 ? (info.st_mode & 0777) : new_file_mode();
  chmod(path_.c_str(), mode);
  const int result = FRENFILE(path_.c_str(), target.c_str());
  if (result != 0) {
    show_error("Can't rename file '%s' to '%s'", shorten_path(path_, 40).c_str(),
               shorten_path(target, 40).c_str());
    discard();
    return result;
  }
  path_.clear();
  mark_stale_if_shown(target);  // the file browser lists the new file next time
  return 0;
}

void WorkFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!path_.empty()) unlink(path_.c_str());
  path_.clear();
}

}  // namespace satchel
