// The roots the drive dialog offers.
#include "files/file_roots.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace satchel {
namespace {

// Fields of a mounts line escape blanks, tabs, newlines and backslashes as \ooo.
std::string decode_mount_field(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // An escape needs three characters after the backslash; a shorter tail is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        // "my\040disk" becomes "my disk": octal 040 is 32, the blank. Skipping 3 here and 1 in the
        // loop header passes the whole escape.
        text += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

std::string home_directory() {
  const char* home = std::getenv("HOME");
  // An unset, empty or relative HOME falls through to the password entry; when that has no
  // absolute path either, the empty result is skipped by available_roots.
  if (home != nullptr && home[0] == '/') return home;
  const passwd* entry = getpwuid(getuid());
  if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') return entry->pw_dir;
  return "";
}

bool can_enter(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a directory counts. Listing needs read permission
  // and entering needs search permission, hence both bits.
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         access(path.c_str(), R_OK | X_OK) == 0;
}

std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::vector<std::string> device_mount_points(const std::string& mounts) {
  std::vector<std::string> points;
  std::istringstream lines(mounts);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string source;
    std::string point;
    if (!(fields >> source >> point)) continue;
    // Matches only at position 0, which leaves out sources such as proc or tmpfs.
    if (source.rfind("/dev/", 0) != 0) continue;
    // Decoded after the split, because a decoded blank would have cut the path in two.
    points.push_back(decode_mount_field(point));
  }
  return points;
}

std::vector<std::string> available_roots() {
  std::vector<std::string> candidates = {"/", home_directory()};
  std::ifstream file("/proc/self/mounts");
  std::stringstream mounts;
  // When the mounts file cannot be read the text stays empty, and "/" and the home directory
  // remain as candidates.
  mounts << file.rdbuf();
  for (const std::string& point : device_mount_points(mounts.str())) candidates.push_back(point);
  std::vector<std::string> roots;
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) continue;
    const std::string path = without_trailing_slash(candidate);
    // Compared after the trailing slashes are gone, so "/home/" and "/home" count as one root; the
    // first occurrence sets its place in the list.
    if (std::find(roots.begin(), roots.end(), path) != roots.end()) continue;
    if (can_enter(path)) roots.push_back(path);
  }
  return roots;
}

std::size_t root_holding(const std::vector<std::string>& roots, const std::string& directory) {
  std::size_t best = 0;
  std::size_t best_length = 0;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const std::string& root = roots[i];
    // The character after the root must be a slash: "/home/user" holds "/home/user/docs" but not
    // "/home/user2". "/" is tested apart because its own slash is already the end of the root.
    // Other roots must come without a trailing slash.
    const bool holds = root == "/" || directory == root ||
                       (directory.rfind(root, 0) == 0 && directory.size() > root.size() &&
                        directory[root.size()] == '/');
    if (holds && root.size() >= best_length) {
      best = i;
      best_length = root.size();
    }
  }
  // Also 0 for an empty list, so a caller must check that there is a root before using the index.
  return best;
}

}  // namespace satchel
