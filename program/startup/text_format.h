// Display forms of paths and numbers used in messages and information windows.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace satchel {

// The path cut to at most `width` characters where possible: the first component, the
// placeholder "/.../" and as many trailing components as fit. The last component (the file
// name) is always kept, so the result can stay longer than `width`.
std::string shorten_path(std::string_view path, int width);

// `value` in decimal, right-aligned in a field of d + (d - 1) / 3 characters with a '.'
// between groups of three digits; a value with more than `digits` digits widens the field
// rather than losing its leading digits.
std::string format_number(std::uint64_t value, int digits);

}  // namespace satchel
