// Telling packets, stored messages and archives apart by name and first bytes.
#pragma once

#include <cstddef>

namespace bramble {

// The kind (FKIND_...) shown by the first bytes of a file (n of them were read, the rest zero).
int kind_from_header(const unsigned char* head, std::size_t n);

// 0 with the kind stored, or 110 (kind 0) when the file cannot be opened.
int file_kind(const char* path, int& kind);

}  // namespace bramble
