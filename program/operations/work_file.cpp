// The work file of the writers: a hidden file beside the file it will replace.
#include "operations/work_file.h"

#include <bramble.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "operations/written_targets.h"
#include "screen/directory_view.h"

namespace satchel {

namespace {

// Tries for a work file whose lock was taken first by another run's clean-up (see below).
constexpr int kCreateTries = 5;

// The permission bits a file made by the user's programs gets: 0666 less the umask.
mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Whether `path` names the open file `fd`.
bool names_file(const std::string& path, int fd) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Removes the work file `name` of `directory` when no program holds its lock: its writer was
// killed. The lock is taken on the file itself, and the name is checked to still be that file
// before it goes.
void remove_if_stale(int directory, const char* name) {
  const int fd = openat(directory, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;  // gone already, or another user's
  struct stat held {};
  struct stat named {};
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && lock_whole_file(fd, F_WRLCK) == 0 &&
      fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
      named.st_ino == held.st_ino)
    unlinkat(directory, name, 0);
  close(fd);
}

// Work files of killed runs are removed by the first write into their directory; once per
// directory and run is enough to keep them from piling up.
void remove_stale_work_files(const std::string& directory) {
  static std::set<std::string> cleaned;
  if (!cleaned.insert(directory).second) return;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  const std::size_t prefix = std::strlen(kWorkFilePrefix);
  while (const dirent* entry = readdir(dir))
    if (std::strncmp(entry->d_name, kWorkFilePrefix, prefix) == 0)
      remove_if_stale(dirfd(dir), entry->d_name);
  closedir(dir);
}

// Puts the file at `from` at `to` only where nothing is: 0 or the errno (EEXIST when
// something is there).
int rename_to_new_name(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that rename: a new link fails the same way when the name is taken.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

// The mode and owner of the file a commit replaces, as far as this user may give them.
void take_mode_and_owner(int fd, const std::string& replaced) {
  struct stat info {};
  if (stat(replaced.c_str(), &info) != 0) return;
  (void)!fchown(fd, info.st_uid, info.st_gid);
  fchmod(fd, info.st_mode & 0777);  // after the owner: a change of owner may clear bits
}

}  // namespace

int report_not_written(const std::string& target, int error, bool replacing) {
  show_error(replacing ? "Can't overwrite file '%s':\n%s" : "Can't create file '%s':\n%s",
             shorten_path(target, 50).c_str(), reason_text(error).c_str());
  return 110;
}

int WorkFile::try_create(const std::string& target) {
  discard();
  // A symbolic link is written through: the file it names is replaced, the link stays.
  place_ = followed_path(target);
  const std::string directory = directory_of(place_);
  remove_stale_work_files(directory);
  for (int attempt = 0; attempt < kCreateTries; ++attempt) {
    std::string name = directory + "/" + kWorkFilePrefix + "XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    if (fd < 0) return errno;
    // Another run's clean-up may have opened the new file before its lock was taken here; it
    // then removes the file, and a new one is made.
    const int lock_error = lock_whole_file(fd, F_WRLCK);
    // ... or removed it already and let its lock go, so that this lock is taken on a file
    // without a name.
    if (lock_error == 0 && !names_file(name, fd)) {
      close(fd);
      continue;
    }
    std::FILE* file = lock_error == 0 ? fdopen(fd, "wb+") : nullptr;
    if (file == nullptr) {
      const int error = lock_error != 0 ? lock_error : errno;
      close(fd);
      if (held_elsewhere(error)) continue;
      unlink(name.c_str());
      return error;
    }
    stream_ = file;
    path_ = name;
    target_ = target;
    return 0;
  }
  return EAGAIN;
}

int WorkFile::create(const std::string& target) {
  const int error = try_create(target);
  return error == 0 ? 0 : report_not_written(target, error, exists(target));
}

int WorkFile::finish() {
  int error = 0;
  if (stream_ == nullptr || std::fflush(stream_) != 0 || std::ferror(stream_) != 0)
    error = errno != 0 ? errno : EIO;
  else if (fsync(fileno(stream_)) != 0)
    error = errno;
  if (error != 0) {
    show_error("Error write to file '%s':\n%s", shorten_path(target_, 50).c_str(),
               reason_text(error).c_str());
    discard();
    return 29;
  }
  return 0;
}

int WorkFile::commit(const FileIdentity* replaced) {
  int result = 0;
  if (replaced != nullptr) {
    result = check_unchanged(place_, *replaced);
    if (result == 0) {
      take_mode_and_owner(fileno(stream_), place_);
      const int error = FRENFILE(path_.c_str(), place_.c_str());
      if (error != 0) result = report_not_written(target_, error, true);
    }
  } else {
    fchmod(fileno(stream_), new_file_mode());
    const int error = rename_to_new_name(path_, place_);
    if (error != 0) result = report_not_written(target_, error, false);
  }
  if (result != 0) {
    discard();
    return result;
  }
  path_.clear();
  note_written_target(target_, fileno(stream_));
  // The lock went with the file and is given up now that the file is in place.
  std::fclose(stream_);
  stream_ = nullptr;
  mark_stale_if_shown(target_);  // the file browser lists the new file next time
  return 0;
}

void WorkFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!path_.empty()) unlink(path_.c_str());
  path_.clear();
}

}  // namespace satchel
