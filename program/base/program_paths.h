// Where the program's own files are: the program directory and the configuration file.
#pragma once
#include <string>

namespace satchel {

// Directory of the running executable with a trailing '/', symbolic links followed; from
// /proc/self/exe, else from `argv0`; "./" when neither tells.
std::string find_program_directory(const char* argv0);

// "satchel/satchel.cfg" under $XDG_CONFIG_HOME, or under ~/.config when that is unset or
// not absolute; "" when neither the variable nor the home directory is known.
std::string user_config_path();

// The first "satchel.cfg" that exists: in `current_directory`, then `user_config` (a full
// path, may be ""), then in `program_directory` (which ends with '/'); "" when none does.
std::string choose_config_path(const std::string& current_directory, const std::string& user_config,
                               const std::string& program_directory);

// Creates the missing directories above the file `path` (mode 0700); false when one could
// not be made.
bool make_parent_directories(const std::string& path);

// Where the program's data files (help, product list) are: `program_directory` when the
// help file is there (a build tree, or a copy beside the program), else the installed data
// folder seen from the program's (SATCHEL_DATA_FROM_BIN, "../share/satchel/" unless the build
// was told otherwise) when that holds it; otherwise `program_directory`. Ends with '/'.
std::string find_data_directory(const std::string& program_directory);

// The home directory: $HOME, else the password database's; "" when neither tells.
std::string home_directory();

// The user's cache directory: $XDG_CACHE_HOME when it is absolute, else ~/.cache; "" when
// neither is known.
std::string user_cache_home();

// The user's cache directory for satchel's work files, with a trailing '/':
// $XDG_CACHE_HOME/satchel/ (when absolute), else ~/.cache/satchel/; "" when neither is known.
// Not created here.
std::string user_cache_directory();

// The current directory, or "" when it cannot be found.
std::string current_directory();

}  // namespace satchel
