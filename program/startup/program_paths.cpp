// Where the program's own files are: the program directory and the configuration file.
#include "startup/program_paths.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace satchel {

namespace {

std::string directory_part(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

std::string find_program_directory(const char* argv0) {
  std::vector<char> buffer(PATH_MAX + 1);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
  if (length > 0) return directory_part(std::string(buffer.data(), static_cast<size_t>(length)));
  if (argv0 != nullptr && realpath(argv0, buffer.data()) != nullptr)
    return directory_part(buffer.data());
  return "./";
}

std::string choose_config_path(const std::string& current_directory,
                               const std::string& program_directory) {
  std::string local = current_directory;
  if (!local.empty() && local.back() != '/') local += '/';
  local += "satchel.cfg";
  struct stat st;
  if (stat(local.c_str(), &st) == 0) return local;
  return program_directory + "satchel.cfg";
}

std::string current_directory() {
  std::vector<char> buffer(PATH_MAX + 1);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return "";
  return buffer.data();
}

}  // namespace satchel
