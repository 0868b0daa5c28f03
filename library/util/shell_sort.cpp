// In-place Shell sort of fixed-size records with the caller's comparison.
#include "util/shell_sort.h"

#include <algorithm>

namespace bramble {

void shell_sort(void* base, std::size_t n, std::uint16_t size, RecordCompare compare) {
  if (!base || !compare || size == 0 || n < 2) return;
  auto* bytes = static_cast<unsigned char*>(base);
  auto record = [&](std::size_t i) { return bytes + i * size; };
  for (std::size_t gap = n / 2; gap > 0; gap /= 2) {
    // Each pass swaps records gap apart; records past the last swap are in gap order, so
    // the next pass stops short of them, and a pass whose last swap was at 0 ends the gap.
    std::ptrdiff_t limit = static_cast<std::ptrdiff_t>(n - gap);
    std::size_t last;
    do {
      last = 0;
      for (std::size_t i = 0; static_cast<std::ptrdiff_t>(i) <= limit && i + gap < n; ++i) {
        if (compare(record(i), record(i + gap)) > 0) {
          // Swapped byte by byte: no spare record, so the sort cannot fail for memory.
          std::swap_ranges(record(i), record(i) + size, record(i + gap));
          last = i;
        }
      }
      limit = static_cast<std::ptrdiff_t>(last) - static_cast<std::ptrdiff_t>(gap);
    } while (last != 0);
  }
}

}  // namespace bramble
