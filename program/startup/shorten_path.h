// Shortening of long paths for messages: middle directories give way to "/.../".
#pragma once
#include <string>

namespace satchel {

// The path cut to at most `width` characters where possible: the first component stays, then
// "/.../", then as many of the last components as fit (the file name always stays).
std::string shorten_path(const std::string& path, size_t width);

}  // namespace satchel
