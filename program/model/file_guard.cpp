// Advisory locks and file identities.
#include "model/file_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

int lock_whole_file(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;  // start 0, length 0: the whole file, however it grows
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

bool held_elsewhere(int error) {
  return error == EAGAIN || error == EACCES;
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileIdentity> identity_of(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::nullopt;
  return identity_from(info);
}

std::optional<FileIdentity> identity_of(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return identity_from(info);
}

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
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int directory_write_error(const std::string& path) {
  // The effective ids decide, as they do for the writes that follow.
  return faccessat(AT_FDCWD, directory_of(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

std::string reason_text(int error) {
  if (error == 0) error = EIO;
  return std::strerror(error);
}

}  // namespace satchel
