// Reading a directory into the entries of the file browser's listing.
#pragma once
#include <string>
#include <vector>

#include "files/file_entry.h"

namespace satchel {

// Every name of `directory` but "." (and ".." at the root), with ".." added below the root
// when the system leaves it out. 0, or the system's error number when the directory cannot
// be read; `entries` then holds only "..", so the user can always go up.
int read_directory(const std::string& directory, std::vector<FileEntry>& entries);

}  // namespace satchel
