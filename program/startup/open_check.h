// The check that a file named on the command line can be opened, before anything else runs.
#pragma once
#include <string>

namespace satchel {

// True when `path` is a regular file or a directory that can be opened for reading.
// Otherwise writes "satchel: cannot open '<path>': <the system's reason>", or for a FIFO,
// socket or device "satchel: '<path>' is not a regular file", to standard error and returns
// false.
bool check_file_opens(const std::string& path);

}  // namespace satchel
