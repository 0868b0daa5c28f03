// Looking a product code up in the product code list file.
#include "model/product_list.h"

#include <fcntl.h>

#include <cstring>

#include "model/message_file.h"
#include "util/little_endian.h"

namespace satchel {

namespace {

constexpr const char* kUnknown = "Unknown";
constexpr std::size_t kRecordFixed = 3;  // length byte and code

}  // namespace

std::string find_product(std::FILE* list, unsigned code) {
  unsigned char skipped[2];
  if (std::fread(skipped, 1, sizeof skipped, list) != sizeof skipped) return kUnknown;
  for (;;) {
    // The length is checked before anything else is read: a record too short to hold its
    // own fixed part means a damaged list, and a short read is the end of it.
    const int length = std::fgetc(list);
    if (length == EOF || static_cast<std::size_t>(length) < kRecordFixed) return kUnknown;
    unsigned char record[256];
    const std::size_t rest = static_cast<std::size_t>(length) - 1;
    if (std::fread(record, 1, rest, list) != rest) return kUnknown;
    if (bramble::get_le16(record) != code) continue;
    const char* name = reinterpret_cast<const char*>(record + 2);
    return std::string(name, strnlen(name, rest - 2));
  }
}

std::string product_name(const std::string& list_path, unsigned code) {
  std::FILE* list = open_locked(list_path, "rb", F_RDLCK);
  if (list == nullptr) return "file 'ftscprod.fe' not found";
  std::string name = find_product(list, code);
  std::fclose(list);
  return name;
}

}  // namespace satchel
