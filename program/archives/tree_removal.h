// Removing a directory with everything in it using system calls alone: no memory is
// allocated, so it may run in a signal handler. Symbolic links are removed, never followed.
#pragma once

namespace satchel {

// Removes `path` and everything below it; false when something is left.
bool remove_tree(const char* path);

}  // namespace satchel
