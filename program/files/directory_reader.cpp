// Reading a directory into the entries of the file browser's listing.
#include "files/directory_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace satchel {
namespace {

bool is_root(const std::string& directory) {
  return directory.find_first_not_of('/') == std::string::npos;
}

// The status of `name` in the open directory: where a symbolic link leads, or the link itself
// when it leads nowhere.
struct stat entry_status(int directory_fd, const char* name) {
  struct stat info {};
  if (fstatat(directory_fd, name, &info, 0) != 0 &&
      fstatat(directory_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    info = {};
    info.st_mode = S_IFREG | S_IRUSR | S_IWUSR;
  }
  return info;
}

void add_parent(const std::string& directory, std::vector<FileEntry>& entries) {
  struct stat info {};
  if (stat((directory + "/..").c_str(), &info) != 0) info.st_mode = S_IFDIR | S_IRWXU;
  info.st_mode = (info.st_mode & ~S_IFMT) | S_IFDIR;
  entries.insert(entries.begin(), make_file_entry("..", info));
}

}  // namespace

int read_directory(const std::string& directory, std::vector<FileEntry>& entries) {
  entries.clear();
  const bool root = is_root(directory);
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    const int error = errno;
    if (!root) add_parent(directory, entries);
    return error != 0 ? error : EIO;
  }
  const int fd = dirfd(dir);
  bool parent_seen = false;
  errno = 0;
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (name == ".") continue;
    if (name == "..") {
      if (root) continue;
      parent_seen = true;
    }
    // Denied by permission or a read-only file system; a link to nowhere counts as writable.
    const bool may_write = faccessat(fd, item->d_name, W_OK, AT_EACCESS) == 0 ||
                           (errno != EACCES && errno != EROFS && errno != EPERM);
    entries.push_back(make_file_entry(name, entry_status(fd, item->d_name), may_write));
  }
  closedir(dir);
  if (!root && !parent_seen) add_parent(directory, entries);
  return 0;
}

}  // namespace satchel
