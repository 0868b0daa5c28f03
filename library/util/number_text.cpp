// Numbers as right-aligned text with '.' between groups of three digits.
#include "util/number_text.h"

#include <cstring>

namespace bramble {

char* format_number(unsigned long value, int width, char* buffer) {
  if (!buffer) return nullptr;
  const int length = number_field_length(width);
  std::memset(buffer, ' ', length);
  buffer[length] = '\0';
  if (length == 0) return buffer;
  // k digits take k + (k - 1) / 3 characters, so width digits fill the field exactly.
  int p = length;
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) buffer[--p] = '.';
    buffer[--p] = static_cast<char>('0' + value % 10);
    value /= 10;
    ++digits;
  } while (value != 0 && digits < width);
  if (value != 0) std::memset(buffer, '*', length);
  return buffer;
}

}  // namespace bramble
