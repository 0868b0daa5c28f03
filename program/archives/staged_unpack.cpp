// Moving unpacked files out of a private folder without following links (see staged_unpack.h).
#include "archives/staged_unpack.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace satchel {

namespace {

// Merges a folder tree into a target folder and reports what moved and what stayed behind.
// move_out_files opens both roots and hands them to move_tree, which recurses with a pair of
// directory descriptors, so each step below the roots takes one name relative to an open folder. A
// file is renamed where possible and goes through copy_across when the target is on another file
// system; put_file_in_place does the same for a single file. find_plain_file moves nothing and
// only checks where a relative path leads.
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Deeper trees are left: no mail bundle needs them, and each level holds two descriptors.
constexpr int kMaxDepth = 128;

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string joined(const std::string& prefix, const std::string& name) {
  return prefix.empty() ? name : prefix + "/" + name;
}

// The names in the directory open as `fd`, read before anything in it moves.
std::vector<std::string> names_in(int fd) {
  std::vector<std::string> names;
  // Opening "." again gives the listing a descriptor of its own, which closedir closes while the
  // caller's `fd` stays open. A folder that cannot be opened yields the same empty list as an
  // empty one.
  const int listing_fd = openat(fd, ".", kDirectoryFlags);
  if (listing_fd < 0) return names;
  DIR* listing = fdopendir(listing_fd);
  if (listing == nullptr) {
    close(listing_fd);
    return names;
  }
  while (const dirent* entry = readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    // A short write goes on from where it stopped; 0 bytes counts as failure, so the loop cannot
    // spin without progress.
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies the regular file `name` of `from_fd` into a new hidden file of `to_fd`, then renames
// that over `name`: the file there is the old one or the whole new one at every moment.
int copy_across(int from_fd, int to_fd, const std::string& name, const struct stat& info) {
  Descriptor source(openat(from_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat opened {};
  if (source.get() < 0 || fstat(source.get(), &opened) != 0) return errno;
  // The name is opened after the caller looked at it, so the inode number must match what was seen
  // then.
  if (!S_ISREG(opened.st_mode) || opened.st_ino != info.st_ino) return EINVAL;
  static unsigned counter = 0;
  std::string work;
  int out = -1;
  for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".satchel-%ld-%u", static_cast<long>(getpid()), counter++);
    // With the 15-character suffix ".satchel-4321-0", a name of 200 gives a work name of 216; a
    // name of 240 makes 255, not below 250, so the suffix stands alone.
    work = name.size() + std::strlen(suffix) < 250 ? "." + name + suffix : suffix;
    out = openat(to_fd, work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0 && errno != EEXIST) return errno;
  }
  if (out < 0) return EEXIST;
  int error = 0;
  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t got = read(source.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    if (!write_all(out, buffer.data(), static_cast<std::size_t>(got))) {
      error = errno != 0 ? errno : EIO;
      break;
    }
  }
  if (error == 0) {
    // Until the contents are written the file stays 0600. The mask drops the set-user-ID,
    // set-group-ID and sticky bits: 04755 becomes 0755.
    fchmod(out, opened.st_mode & 0777);
    const struct timespec times[2] = {opened.st_atim, opened.st_mtim};
    futimens(out, times);
    // Flushed before the rename, so that a write error found only now still leaves the old file in
    // place.
    if (fsync(out) != 0) error = errno;
  }
  if (close(out) != 0 && error == 0) error = errno;
  if (error == 0 && renameat(to_fd, work.c_str(), to_fd, name.c_str()) != 0) error = errno;
  if (error != 0) unlinkat(to_fd, work.c_str(), 0);
  return error;
}

std::string reason_for(int error) {
  if (error == EISDIR || error == EEXIST || error == ENOTEMPTY)
    return "a folder of that name is in the way";
  return std::strerror(error);
}

void move_tree(int from_fd, int to_fd, const std::string& prefix, int depth, MoveOutcome& outcome) {
  for (const std::string& name : names_in(from_fd)) {
    const std::string shown = joined(prefix, name);
    struct stat info {};
    if (fstatat(from_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode)) {
      int error = 0;
      if (renameat(from_fd, name.c_str(), to_fd, name.c_str()) != 0) {
        error = errno;
        // Only a rename across file systems is retried as a copy, and the copied source is not
        // removed here.
        if (error == EXDEV) error = copy_across(from_fd, to_fd, name, info);
      }
      if (error == 0) {
        ++outcome.files;
      } else {
        outcome.left.push_back({shown, reason_for(error)});
      }
      continue;
    }
    if (!S_ISDIR(info.st_mode)) {
      outcome.left.push_back(
          {shown, S_ISLNK(info.st_mode) ? "it is a link" : "it is not a plain file"});
      continue;
    }
    // The root's entries have depth 0: a folder met at depth 127 is still entered, one met at 128
    // is left with all it holds, while plain files at 128 still move.
    if (depth >= kMaxDepth) {
      outcome.left.push_back({shown, "its folders are nested too deep"});
      continue;
    }
    // An entry that exists already is accepted here because the open below decides: a real folder
    // is merged into, a link or a file is refused.
    if (mkdirat(to_fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
      outcome.left.push_back({shown, std::strerror(errno)});
      continue;
    }
    Descriptor below_to(openat(to_fd, name.c_str(), kDirectoryFlags));
    if (below_to.get() < 0) {
      const int error = errno;
      outcome.left.push_back({shown, error == ELOOP || error == ENOTDIR
                                         ? "a link or a file of that name is in the way"
                                         : std::strerror(error)});
      continue;
    }
    Descriptor below_from(openat(from_fd, name.c_str(), kDirectoryFlags));
    if (below_from.get() < 0) continue;
    ++outcome.directories;
    move_tree(below_from.get(), below_to.get(), shown, depth + 1, outcome);
  }
}

}  // namespace

int put_file_in_place(const std::string& from, const std::string& to, const std::string& name,
                      bool keep) {
  Descriptor from_fd(open(from.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  Descriptor to_fd(open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (from_fd.get() < 0 || to_fd.get() < 0) return errno;
  struct stat info {};
  if (fstatat(from_fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  if (!keep && renameat(from_fd.get(), name.c_str(), to_fd.get(), name.c_str()) == 0) return 0;
  // errno is still that of the rename just tried. With `keep` no rename is tried and the file is
  // copied even within one file system.
  if (!keep && errno != EXDEV) return errno;
  return copy_across(from_fd.get(), to_fd.get(), name, info);
}

// Makes the missing folders of a path the user typed, as the archivers' own -d did.
void make_folders(const std::string& path) {
  // For "a/b/c" this makes "a", "a/b" and, with no slash left, the whole path. The search starts
  // at 1 to step over the root of an absolute path. Results of mkdir are ignored, as folders may
  // exist already; the caller's open shows whether the path can be used.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0777);
    if (slash == std::string::npos) return;
  }
}

MoveOutcome move_out_files(const std::string& from, const std::string& to) {
  MoveOutcome outcome;
  Descriptor from_fd(open(from.c_str(), kDirectoryFlags));
  // A missing target is made only when there is something to move, so an empty source leaves no
  // new folder behind.
  if (from_fd.get() >= 0 && !names_in(from_fd.get()).empty() && access(to.c_str(), F_OK) != 0)
    make_folders(to);
  Descriptor to_fd(open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (from_fd.get() < 0) return outcome;
  if (to_fd.get() < 0) {
    const std::string reason = std::strerror(errno);
    for (const std::string& name : names_in(from_fd.get())) outcome.left.push_back({name, reason});
    return outcome;
  }
  move_tree(from_fd.get(), to_fd.get(), "", 0, outcome);
  return outcome;
}

std::string find_plain_file(const std::string& directory, const std::string& relative) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= relative.size();) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    if (part == "..") return "";
    // "./docs//a.txt" gives "docs" and "a.txt"; a leading slash vanishes too, so the path is taken
    // below `directory`.
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  if (parts.empty()) return "";
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
    // Each folder is opened from the one before without following links, so a link on the way ends
    // the loop with `fd` below 0. The last part is only looked at, by fstatat.
    const int below = openat(fd, parts[i].c_str(), kDirectoryFlags);
    close(fd);
    fd = below;
  }
  if (fd < 0) return "";
  struct stat info {};
  const bool plain =
      fstatat(fd, parts.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
  close(fd);
  if (!plain) return "";
  std::string path = directory;
  for (const std::string& part : parts) path += "/" + part;
  return path;
}

}  // namespace satchel
