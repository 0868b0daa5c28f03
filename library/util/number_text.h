// Numbers as right-aligned text with '.' between groups of three digits.
#pragma once

namespace bramble {

// Characters of the field for a number of width digits: one separator per three digits.
inline int number_field_length(int width) {
  return width < 1 ? 0 : width + (width - 1) / 3;
}

// Writes value right-aligned into a field of number_field_length(width) characters plus a
// NUL, e.g. 1234567 at width 10 gives "    1.234.567". A value of more than width digits
// fills the field with '*', so it never shows as a smaller number. Returns buffer.
char* format_number(unsigned long value, int width, char* buffer);

}  // namespace bramble
