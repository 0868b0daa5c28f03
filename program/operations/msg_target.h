// Writing the chosen messages as a series of numbered stored messages (*.msg).
#pragma once
#include <string>

namespace satchel {

// Writes each chosen message (mark not blank, in list order) to its own file, the first to
// `path` and each further one to the next number; `path` ends as the name after the last one
// written. A `path` naming a directory means the numbers after the highest one there. An
// existing name is asked about (Overwrite, All, NextFree, Cancel); the files of the loaded
// messages are always stepped past. Each file is written beside its name and then renamed
// into place; a file overwritten is held locked until then. 0, a negative answer when cancelled, or
// the failing step's result (reported); files written before a failure stay.
int write_msg_target(std::string& path, const std::string& title);

}  // namespace satchel
