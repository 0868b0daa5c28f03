// Where the program's own files are: the program directory and the configuration file.
#pragma once
#include <string>

namespace satchel {

// Directory of the running executable with a trailing '/', symbolic links followed; from
// /proc/self/exe, else from `argv0`; "./" when neither tells.
std::string find_program_directory(const char* argv0);

// "satchel.cfg" in `current_directory` when such a file exists there, else in
// `program_directory` (which ends with '/').
std::string choose_config_path(const std::string& current_directory,
                               const std::string& program_directory);

// The current directory, or "" when it cannot be found.
std::string current_directory();

}  // namespace satchel
