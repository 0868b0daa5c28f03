// Fuzzes the product list search: the first two bytes are the code looked for, the rest is
// the list file. Any bytes end the search with a name no longer than a record can hold.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/product_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned code = data[0] | (data[1] << 8);
  char name[] = "/tmp/product_list_fuzz_XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) std::abort();
  if (write(fd, data + 2, size - 2) != static_cast<ssize_t>(size - 2)) std::abort();
  close(fd);
  const std::string product = satchel::product_name(name, code);
  if (product.size() > 252) std::abort();
  unlink(name);
  return 0;
}
