// The record of the folders satchel removes by itself.
#include "base/private_folders.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

namespace satchel {

namespace {

std::vector<std::string>& folders() {
  static std::vector<std::string> on_record;
  return on_record;
}

// The path with every link resolved; for a path that does not exist (yet), its longest
// existing start resolved and the rest kept.
std::string resolved(const std::string& path) {
  std::string head = path.empty() || path[0] == '/' ? path : "./" + path;
  std::string tail;
  for (;;) {
    char buffer[PATH_MAX];
    if (realpath(head.c_str(), buffer) != nullptr) {
      std::string start(buffer);
      if (start == "/") start.clear();
      const std::string full = start + tail;
      return full.empty() ? std::string("/") : full;
    }
    const std::size_t slash = head.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return path;
    tail.insert(0, head, slash, std::string::npos);
    head.resize(slash);
  }
}

bool within(const std::string& path, const std::string& folder) {
  return path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
          path[folder.size()] == '/');
}

}  // namespace

void add_private_folder(const std::string& path) {
  folders().push_back(resolved(path));
}

void drop_private_folder(const std::string& path) {
  std::vector<std::string>& on_record = folders();
  const auto found = std::find(on_record.begin(), on_record.end(), resolved(path));
  if (found != on_record.end()) on_record.erase(found);
}

bool inside_private_folder(const std::string& path) {
  if (path.empty() || folders().empty()) return false;
  const std::string full = resolved(path);
  for (const std::string& folder : folders())
    if (within(full, folder)) return true;
  return false;
}

std::string& bundle_home() {
  static std::string home;
  return home;
}

}  // namespace satchel
