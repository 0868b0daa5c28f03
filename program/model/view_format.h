// Texts of the message viewer that depend only on their input: the wrapping of a source
// line into display rows, the size field and the attribute abbreviations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace satchel {

// Cuts UTF-8 `line` into rows for a text window of width + 1 columns, counting characters:
// a piece longer than `width` breaks after the last blank at positions width down to 1, else
// after the last ',', '.', ';' or ':' (in this order of preference), else after `width`
// characters. An empty line gives one empty row.
std::vector<std::string> wrap_line(const std::string& line, int width);

// " 999 ", " 1.000 " (thousands and the rest in three digits) or " ###### " above 999998.
std::string size_field(long text_length);

// A blank, then "Pvt ", "Cra ", ... for each attribute bit set from bit 0 to bit 15; empty
// when no bit is set.
std::string attribute_abbreviations(std::uint16_t attributes);

}  // namespace satchel
