// Private directories under the configured temporary directory, one per level of archives
// being viewed, so that what one level extracts or deletes never meets another file.
#pragma once
#include <optional>
#include <string>

namespace satchel {

// The configured temporary directory with a leading "~/" taken as the home directory.
std::string temp_directory_path(const std::string& configured);

// The configured temporary directory made usable: a leading "~/" is the home directory, a
// missing directory is made with mode 0700. A symbolic link or a directory of another user
// is refused: nullopt after the error has been shown.
std::optional<std::string> prepare_temp_directory(const std::string& configured);

// A new directory of mode 0700 inside `parent`; nullopt when it cannot be made.
std::optional<std::string> make_private_directory(const std::string& parent);

// Removes `directory` and everything in it (symbolic links are removed, never followed).
void remove_directory_tree(const std::string& directory);

// The last part of a stored name (both '/' and a backslash separate); empty when that part is
// empty, "." or "..".
std::string stored_base_name(const std::string& stored);

}  // namespace satchel
