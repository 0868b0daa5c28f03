// File names of RAR file headers marked as Unicode.
#pragma once

#include <cstddef>
#include <string>

namespace bramble {

// The UTF-8 form of a RAR name field of size bytes: either an 8-bit name, a NUL and the
// compressed UTF-16 form (decoded here), or a name already in UTF-8 (no NUL).
std::string rar_unicode_name(const unsigned char* field, std::size_t size);

}  // namespace bramble
