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

// Writes one stored message (`bytes`: its header, text and NUL) into `directory` as the number
// after the highest one there (2 in an empty folder: tossers keep 1.msg), made beside its name and renamed into place, never over a file
// (a number another program took meanwhile is stepped past). `path` is the name written.
// 0 or the failing step's result (reported).
int write_next_stored_message(const std::string& directory, const std::string& bytes,
                              std::string& path);

}  // namespace satchel
