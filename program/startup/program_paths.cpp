// Where the program's own files are: the program directory and the configuration file.
#include "startup/program_paths.h"

#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace satchel {

namespace {

// Finds the directories and configuration paths that start-up works with, from the running
// executable, the environment and the file system. Directory results of find_program_directory end
// in '/', so file names can be appended directly, whereas current_directory adds none and
// choose_config_path supplies it. An empty string means that no path was found.
std::string directory_part(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

std::string find_program_directory(const char* argv0) {
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink writes no terminating NUL, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
  if (length > 0) return directory_part(std::string(buffer.data(), static_cast<size_t>(length)));
  if (argv0 != nullptr && realpath(argv0, buffer.data()) != nullptr)
    return directory_part(buffer.data());
  return "./";
}

std::string user_config_path() {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, and HOME decides instead.
  if (config_home != nullptr && config_home[0] == '/')
    return std::string(config_home) + "/satchel/satchel.cfg";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    // Without a usable HOME, the home directory comes from the user's password entry.
    const passwd* entry = getpwuid(getuid());
    home = entry != nullptr ? entry->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] == '\0') return "";
  return std::string(home) + "/.config/satchel/satchel.cfg";
}

std::string choose_config_path(const std::string& current_directory, const std::string& user_config,
                               const std::string& program_directory) {
  std::string local = current_directory;
  if (!local.empty() && local.back() != '/') local += '/';
  local += "satchel.cfg";
  // The first path that exists wins: current directory, then the user's file, then the program
  // directory. An empty user_config is skipped.
  for (const std::string& path : {local, user_config, program_directory + "satchel.cfg"}) {
    struct stat st;
    if (!path.empty() && stat(path.c_str(), &st) == 0) return path;
  }
  return "";
}

bool make_parent_directories(const std::string& path) {
  // Starting at 1 passes over the leading '/'. For "/a/b/c.cfg" this makes "/a" and "/a/b"; the
  // last component is never created.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string directory = path.substr(0, slash);
    // A directory that is already there is no failure; new ones are open to their owner only.
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

std::string current_directory() {
  std::vector<char> buffer(PATH_MAX + 1);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return "";
  return buffer.data();
}

}  // namespace satchel
