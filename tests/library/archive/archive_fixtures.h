// Where the archive tests find their fixtures.
#pragma once

#include <string>

#include "test_paths.h"

namespace archive_fixtures {

// A fixture made by make_fixtures.sh in this folder.
inline std::string local(const std::string& name) {
  return test_paths::source_dir() + "/tests/library/archive/fixtures/" + name;
}

// A shared fixture from other systems, "" when the shared folder is absent.
inline std::string shared(const std::string& name) {
  return test_paths::fixture(name);
}

}  // namespace archive_fixtures
