// The file browser: the current directory as a pick list, walked with the keys until the
// user picks a file, loads the directory's stored messages, or leaves.
#pragma once
#include <cstddef>

namespace satchel {

// Runs the browser. 0 with the chosen file's full path in `path` (`size` bytes), or 1 when
// the user leaves it (Esc, F10, Alt-X).
int browse_files(char* path, std::size_t size);

}  // namespace satchel
