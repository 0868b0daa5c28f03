// Advisory locks and file identities.
#include "model/file_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/shorten_path.h"
#include "base/user_prompts.h"

namespace satchel {

namespace {

FileIdentity identity_from(const struct stat& info) {
  FileIdentity identity;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = info.st_size;
  identity.modified = info.st_mtim;
  return identity;
}

}  // namespace

// Returns 0 or the errno of the refused call itself, which callers can pass to held_elsewhere to
// tell a conflicting lock from another failure.
int lock_whole_file(int fd, short type) {
  // The braces zero the whole record. An open-file-description lock needs `l_pid` to be 0, or the
  // kernel refuses the call with EINVAL.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;  // start 0, length 0: the whole file, however it grows
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// POSIX lets fcntl report a conflicting lock with either of these errors, so both count.
bool held_elsewhere(int error) {
  return error == EAGAIN || error == EACCES;
}

// A file put in place by rename shows in device and inode, a write in place in size or time.
// Nanoseconds are compared too, as two writes may fall within one second.
bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileIdentity> identity_of(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::nullopt;
  return identity_from(info);
}

// Symbolic links are followed, so the result can be compared with that of a descriptor opened
// through the same path.
std::optional<FileIdentity> identity_of(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return identity_from(info);
}

// A path that can no longer be looked up, such as a deleted file, counts as changed.
int check_unchanged(const std::string& path, const FileIdentity& expected) {
  const std::optional<FileIdentity> now = identity_of(path);
  if (now && *now == expected) return 0;
  return report_changed(path);
}

int report_changed(const std::string& path) {
  show_error("File '%s' was changed by another program.\nNothing was written to it.",
             shorten_path(path, 50).c_str());
  return 1;
}

std::string directory_of(const std::string& path) {
  // "a/b.pkt" gives "a" and "b.pkt" gives "."; "/b.pkt" has its slash at 0, where the part before
  // it would be empty, hence "/".
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string followed_path(const std::string& path) {
  struct stat info {};
  // lstat looks at the link itself, where stat would report its target and S_ISLNK would never
  // hold. Only the last part of the path is tested: a plain file below a linked directory keeps
  // its path as given.
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string followed = real;
  std::free(real);
  return followed;
}

int directory_write_error(const std::string& path, bool any_file) {
  const std::string file = followed_path(path);
  const std::string directory = directory_of(file);
  // The effective ids decide, as they do for the writes that follow.
  if (faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
  // In a sticky directory only the file's owner, the directory's and root may replace it.
  struct stat dir_info {};
  struct stat file_info {};
  // Four conditions must meet for EPERM: the user is not root, the directory is sticky, the file
  // exists, and neither belongs to the user. A file that does not exist yet therefore passes, as
  // nothing has to be replaced.
  const uid_t user = geteuid();
  if (!any_file && user != 0 && stat(directory.c_str(), &dir_info) == 0 && (dir_info.st_mode & S_ISVTX) &&
      stat(file.c_str(), &file_info) == 0 && file_info.st_uid != user && dir_info.st_uid != user)
    return EPERM;
  return 0;
}

int report_directory_refusal(const std::string& path, int error) {
  if (error == EPERM)
    show_error("Can't change file '%s':\nit is another user's, in a sticky directory.",
               shorten_path(path, 50).c_str());
  else
    show_error("Can't write to directory '%s':\n%s",
               shorten_path(directory_of(followed_path(path)), 50).c_str(),
               reason_text(error).c_str());
  return 1;
}

std::string reason_text(int error) {
  // An errno of 0 would read "Success" in an error message, so it is shown as an input/output
  // error.
  if (error == 0) error = EIO;
  return std::strerror(error);
}

}  // namespace satchel
