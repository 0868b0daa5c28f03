// Paths of the file browser.
#include "files/directory_path.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace satchel {

// Handles paths as plain strings: only the working directory is asked of the system, while joining
// a name and finding a parent never look at the disk.
std::optional<std::string> working_directory() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    // ERANGE means only that the buffer was too small, so it is doubled and tried again.
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::string> join_path(const std::string& directory, const std::string& name,
                                     std::size_t limit) {
  const bool has_slash = !directory.empty() && directory.back() == '/';
  const std::size_t length = directory.size() + (has_slash ? 0 : 1) + name.size();
  if (length > limit) return std::nullopt;
  std::string path = directory;
  if (!has_slash) path += '/';
  path += name;
  return path;
}

std::string parent_directory(const std::string& directory) {
  std::string path = directory;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.rfind('/');
  // In "/a" the last slash is at 0, and cutting there would leave an empty string instead of the
  // root.
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace satchel
