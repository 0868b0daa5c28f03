// The product code list file: the names of the programs that made a packet, by product code.
//
// Layout (little-endian): 2 bytes not read, then records [length L, this byte included]
// [code, 2 bytes][name, L - 3 bytes, NUL-terminated]; a length byte 0 or the end of the file
// ends the list.
#pragma once
#include <cstdio>
#include <string>

namespace satchel {

// The name of product `code`, "Unknown" when the list lacks it or is damaged (a record shorter
// than its fixed part, a record cut off by the end of the file), or "file 'ftscprod.fe' not
// found" when the file cannot be opened.
std::string product_name(const std::string& list_path, unsigned code);

// The search over an open list, positioned at its start: the name, or "Unknown".
std::string find_product(std::FILE* list, unsigned code);

}  // namespace satchel
