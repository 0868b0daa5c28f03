// The folders satchel removes by itself (those of bundles being viewed): a file the user
// writes there would go with them, unasked.
#pragma once
#include <string>

namespace satchel {

// Puts a folder on record and takes it off again.
void add_private_folder(const std::string& path);
void drop_private_folder(const std::string& path);

// Whether `path` (a file that exists or is to be made) lies inside a folder on record, its
// links followed as a write would follow them.
bool inside_private_folder(const std::string& path);

// The folder of the outermost bundle being viewed ("" when none was set): new files made
// from what a bundle holds are offered there.
std::string& bundle_home();

}  // namespace satchel
