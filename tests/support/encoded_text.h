// Text in the character sets mail comes in, made with the C library's own converter.
#pragma once
#include <string>

namespace test_text {

// UTF-8 text in `charset` (a converter name: "CP866", "KOI8-R", "ISO-8859-1" ...); a test
// failure when it cannot be converted.
std::string encode(const std::string& utf8, const char* charset);

}  // namespace test_text
