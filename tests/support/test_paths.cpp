// Where tests find the built program, the source tree and the shared fixtures.
#include "test_paths.h"

#include <gtest/gtest.h>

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
  if (stat(path.c_str(), &st) == 0) return path;
  // Built with SATCHEL_REQUIRE_FIXTURES, the test that would skip fails instead.
  if (SATCHEL_REQUIRE_FIXTURES) ADD_FAILURE() << "missing shared fixture " << path;
  return std::string();
}
}  // namespace test_paths
