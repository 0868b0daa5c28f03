// Writing beside other writers: advisory locks every program on this system can see, and the
// identity of a file on disk, checked before a file that was read is replaced.
#pragma once
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

namespace satchel {

// The reason given when another program holds a file.
constexpr const char* kHeldElsewhere = "it is in use by another program.";

// Takes a lock of `type` (F_RDLCK or F_WRLCK) over the whole file of `fd` without waiting.
// It is an open-file-description lock: it belongs to this open file, not to the process, so
// opening and closing the same file elsewhere in the program never drops it, and it lasts
// until the last descriptor of this open file is closed. It conflicts with the locks of
// other open files, classic POSIX record locks of other programs included. 0, or the errno.
int lock_whole_file(int fd, short type);
// Whether an error of lock_whole_file means that another open file holds a conflicting lock.
bool held_elsewhere(int error);

// What a reader of a file relied on: the file a path names and its size and time. A path
// that names another file now, or a file whose size or modification time moved, was changed
// by someone else since.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileIdentity& other) const;
};

std::optional<FileIdentity> identity_of(int fd);
std::optional<FileIdentity> identity_of(const std::string& path);

// 0 when `path` still names the file of `expected` unchanged; otherwise 1 after
// "File '%s' was changed by another program.\nNothing was written to it."
int check_unchanged(const std::string& path, const FileIdentity& expected);
// Shows that message; 1.
int report_changed(const std::string& path);

// The directory part of a path: "." for a bare name, "/" at the root.
std::string directory_of(const std::string& path);
// The file a path names, through any symbolic links: the path itself when it names no link
// (or a link to nothing).
std::string followed_path(const std::string& path);

// 0 when this user may add files to the directory of the file `path` names (links followed)
// and put a new file in the place of that one (as a rewrite does), or the errno that says why
// not: EPERM for another user's file in a sticky directory (unless `any_file` asks only for
// the directory itself).
int directory_write_error(const std::string& path, bool any_file = false);
// Shows why the file's directory takes no rewrite: "Can't write to directory '%s'" with the
// reason, naming the directory of the file `path` names, or for EPERM "Can't change file
// '%s'" (another user's, in a sticky directory). 1.
int report_directory_refusal(const std::string& path, int error);

// The system's text for an errno, for the second line of an error ("Permission denied").
std::string reason_text(int error);

}  // namespace satchel
