// In-place Shell sort of fixed-size records with the caller's comparison.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bramble {

// Negative, 0 or positive; positive means a belongs after b.
using RecordCompare = int (*)(const void* a, const void* b);

// Sorts n records of size bytes at base with the gaps n/2, n/4 ... 1. Not stable.
void shell_sort(void* base, std::size_t n, std::uint16_t size, RecordCompare compare);

}  // namespace bramble
