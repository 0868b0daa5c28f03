// The configured temporary directory, under which each level of archives being viewed gets
// a private directory (level_directories.h), and the names of extracted files.
#pragma once
#include <optional>
#include <string>

namespace satchel {

// The configured temporary directory with a leading "~" taken as the home directory and a
// leading "$XDG_CACHE_HOME" as the user's cache directory (~/.cache when the variable is unset
// or not absolute); "" when that directory is not known.
std::string temp_directory_path(const std::string& configured);

// The configured temporary directory (as temp_directory_path) made usable: a missing
// directory is made with mode 0700. A symbolic link or a directory of another user
// is refused: nullopt after the error has been shown.
std::optional<std::string> prepare_temp_directory(const std::string& configured);

// The last part of a stored name (both '/' and a backslash separate); empty when that part is
// empty, "." or "..".
std::string stored_base_name(const std::string& stored);

}  // namespace satchel
