// Where tests find the built program, the source tree and the shared fixtures.
#pragma once
#include <string>

namespace test_paths {
std::string bin_dir();     // satchel, libbramble.so and the test programs
std::string source_dir();  // the repository
std::string shared_dir();  // files from other FidoNet systems, may be absent
// Full path of a shared fixture, or "" when it is absent (a failure of the running test
// when the build requires the fixtures).
std::string fixture(const std::string& name);
}  // namespace test_paths
