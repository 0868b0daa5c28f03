// Numbers with thousands separators for sizes and counts.
#pragma once
#include <cstdint>
#include <string>

namespace satchel {

// `value` in decimal, right-aligned in a field of d + (d - 1) / 3 characters with a '.'
// between groups of three digits; a value with more than `digits` digits widens the field
// rather than losing its leading digits.
std::string format_number(std::uint64_t value, int digits);

}  // namespace satchel
