// Numbers with thousands separators.
#include "screen/format_number.h"

namespace satchel {

std::string format_number(std::uint64_t value, int digits) {
  if (digits < 1) digits = 1;
  std::string grouped;  // built from the right
  int written = 0;
  do {
    // The digits come lowest first, so a separator goes in just before the fourth, the seventh and
    // so on.
    if (written > 0 && written % 3 == 0) grouped.insert(grouped.begin(), '.');
    grouped.insert(grouped.begin(), static_cast<char>('0' + value % 10));
    value /= 10;
    ++written;
  } while (value != 0);
  // Seven digits give a field of 7 + 2 = 9: 1234567 fills it as "1.234.567", and 1234 gets four
  // blanks before "1.234".
  std::size_t field = static_cast<std::size_t>(digits + (digits - 1) / 3);
  if (grouped.size() < field) grouped.insert(0, field - grouped.size(), ' ');
  return grouped;
}

}  // namespace satchel
