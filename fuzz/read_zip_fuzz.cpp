// Fuzzes the ZIP directory reader over a file written from the input.
#include "archive_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  archive_fuzz::run_reader(FREADZIP, data, size, FKIND_ZIP);
  return 0;
}
