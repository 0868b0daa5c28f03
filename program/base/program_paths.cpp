// Where the program's own files are: the program directory and the configuration file.
#include "base/program_paths.h"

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

// Works out paths from the running executable, the environment and the password database, testing
// for files with stat. The user's paths build on one another: home directory, base directory,
// satchel folder, then configuration file. An empty string from one step is passed on by the next,
// so no path is built on an unknown base.
std::string directory_part(const std::string& path) {
  size_t slash = path.rfind('/');
  // "/usr/bin/satchel" gives "/usr/bin/"; the slash is kept so that file names can be appended
  // directly.
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

std::string find_program_directory(const char* argv0) {
  std::vector<char> buffer(PATH_MAX + 1);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
  // readlink adds no NUL, so the string is built from the returned length.
  if (length > 0) return directory_part(std::string(buffer.data(), static_cast<size_t>(length)));
  if (argv0 != nullptr && realpath(argv0, buffer.data()) != nullptr)
    return directory_part(buffer.data());
  return "./";
}

namespace {

// "$variable" when it holds an absolute path, else "~/fallback"; "" when the home directory
// is not known either.
std::string user_base_directory(const char* variable, const char* fallback) {
  const char* base = std::getenv(variable);
  // An empty or relative value counts as unset.
  if (base != nullptr && base[0] == '/') return base;
  const std::string home = home_directory();
  return home.empty() ? home : home + "/" + fallback;
}

// The base directory with "/satchel/" added; "" when it is not known.
std::string user_directory(const char* variable, const char* fallback) {
  const std::string base = user_base_directory(variable, fallback);
  return base.empty() ? base : base + "/satchel/";
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string home_directory() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* entry = getpwuid(getuid());
    home = entry != nullptr ? entry->pw_dir : nullptr;
  }
  // The text may lie in storage that a later getpwuid call overwrites, so it is returned as a
  // copy.
  return home != nullptr ? home : "";
}

std::string user_cache_home() {
  return user_base_directory("XDG_CACHE_HOME", ".cache");
}

std::string user_config_path() {
  std::string directory = user_directory("XDG_CONFIG_HOME", ".config");
  return directory.empty() ? directory : directory + "satchel.cfg";
}

std::string user_cache_directory() {
  return user_directory("XDG_CACHE_HOME", ".cache");
}

std::string find_data_directory(const std::string& program_directory) {
  if (exists(program_directory + "satchel.hlp")) return program_directory;
  const std::string shared = program_directory + SATCHEL_DATA_FROM_BIN;
  return exists(shared + "satchel.hlp") ? shared : program_directory;
}

std::string choose_config_path(const std::string& current_directory, const std::string& user_config,
                               const std::string& program_directory) {
  std::string local = current_directory;
  // An empty current directory gets no slash, since "/satchel.cfg" would look in the root; the
  // bare name is resolved against the working directory.
  if (!local.empty() && local.back() != '/') local += '/';
  local += "satchel.cfg";
  for (const std::string& path : {local, user_config, program_directory + "satchel.cfg"})
    if (!path.empty() && exists(path)) return path;
  return "";
}

bool make_parent_directories(const std::string& path) {
  // The search starts at 1 to skip a leading slash, before which there is nothing to create. For
  // "/a/b/c.cfg" it makes "/a", then "/a/b"; the part after the last slash is never created.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string directory = path.substr(0, slash);
    // Directories that are already there report EEXIST, which must not stop the walk down the
    // path.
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
