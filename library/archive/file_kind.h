// Telling packets, stored messages and archives apart by name and first bytes.
#pragma once

#include <cstddef>

namespace bramble {

enum FileKind : int {
  kind_other = 0,
  kind_stored_message = 1,
  kind_packet = 2,
  kind_zip = 3,
  kind_arj = 4,
  kind_lha = 5,
  kind_rar = 6,
};

// The kind shown by the first bytes of a file (n of them were read, the rest zero).
int kind_from_header(const unsigned char* head, std::size_t n);

// 0 with the kind stored, or 110 (kind 0) when the file cannot be opened.
int file_kind(const char* path, int& kind);

}  // namespace bramble
