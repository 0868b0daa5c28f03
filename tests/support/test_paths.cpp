// Where tests find the built program, the source tree and the shared fixtures.
#include "test_paths.h"

#include <cstdlib>
#include <sys/stat.h>

namespace test_paths {
std::string bin_dir() {
  const char* env = std::getenv("SATCHEL_BIN_DIR");
  return env && *env ? env : SATCHEL_BIN_DIR;
}
std::string source_dir() { return SATCHEL_SOURCE_DIR; }
std::string shared_dir() { return SATCHEL_SHARED_DIR; }
std::string fixture(const std::string& name) {
  std::string path = shared_dir() + "/fixtures/" + name;
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? path : std::string();
}
}  // namespace test_paths
