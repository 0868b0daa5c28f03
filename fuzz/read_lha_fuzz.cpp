// Fuzzes the LHA directory reader over a file written from the input.
#include "archive_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  archive_fuzz::run_reader(FREADLHA, data, size, FKIND_LHA);
  return 0;
}
