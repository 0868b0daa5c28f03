// Shortening of long paths for messages: middle directories give way to "/.../".
#pragma once
#include <cstddef>
#include <string>

namespace satchel {

// The path cut to at most `width` characters where possible: the first component, the
// placeholder "/.../" and as many trailing components as fit. The last component (the file
// name) is always kept, so the result can stay longer than `width`. Each result is the
// caller's own, so two shortened paths can go into one message.
std::string shorten_path(const std::string& path, std::size_t width);

}  // namespace satchel
