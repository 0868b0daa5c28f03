// The check that a file named on the command line can be opened, before anything else runs.
#pragma once
#include <string>

namespace satchel {

// True when `path` can be opened for reading. Otherwise writes
// "satchel: cannot open '<path>': <the system's reason>" to standard error and returns false.
bool check_file_opens(const std::string& path);

}  // namespace satchel
