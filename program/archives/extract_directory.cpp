// Private extraction directories and their removal.
#include "archives/extract_directory.h"

#include <ftw.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "startup/shorten_path.h"
#include "startup/user_prompts.h"

namespace satchel {

namespace {

std::string home_directory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// Makes each missing directory of `path` with mode 0700.
bool make_directories(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

int remove_entry(const char* path, const struct stat*, int, FTW*) {
  ::remove(path);
  return 0;
}

}  // namespace

std::string temp_directory_path(const std::string& configured) {
  std::string path = configured;
  if (path == "~" || path.rfind("~/", 0) == 0) path = home_directory() + path.substr(1);
  return path;
}

std::optional<std::string> prepare_temp_directory(const std::string& configured) {
  std::string path = temp_directory_path(configured);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) {
    show_error("No temporary directory is set up.");
    return std::nullopt;
  }
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 && !make_directories(path)) {
    show_error("Can't create temporary directory '%s'", shorten_path(path, 50).c_str());
    return std::nullopt;
  }
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    show_error("Temporary directory '%s' is refused:\nnot a directory of your own",
               shorten_path(path, 50).c_str());
    return std::nullopt;
  }
  return path;
}

std::optional<std::string> make_private_directory(const std::string& parent) {
  std::string pattern = parent + "/level.XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return std::nullopt;
  return std::string(buffer.data());
}

void remove_directory_tree(const std::string& directory) {
  if (directory.empty()) return;
  nftw(directory.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string stored_base_name(const std::string& stored) {
  const std::size_t slash = stored.find_last_of("/\\");
  std::string base = slash == std::string::npos ? stored : stored.substr(slash + 1);
  if (base == "." || base == "..") base.clear();
  return base;
}

}  // namespace satchel
