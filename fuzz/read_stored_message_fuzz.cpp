// Fuzzes the stored-message reader over a file written from the input: any bytes load or
// fail with a result code, and every text it hands back is terminated within its limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bramble.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string scratch_path() {
  static std::string path = [] {
    char name[] = "/tmp/read_stored_message_fuzz_XXXXXX";
    int fd = mkstemp(name);
    check(fd >= 0);
    close(fd);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = scratch_path();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr);
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  char *from = nullptr, *to = nullptr, *subject = nullptr, *date = nullptr;
  FidoAddress orig{}, dest{};
  uint16_t attributes = 0;
  ListNode* lines = nullptr;
  int rc = FIDOREADMSG(path.c_str(), &from, &to, &orig, &dest, &subject, &date, &attributes,
                       &lines);
  check(rc == 0 || rc == 30);
  if (rc == 0) {
    check(std::strlen(from) <= 36 && std::strlen(to) <= 36);
    check(std::strlen(subject) <= 72 && std::strlen(date) <= 20);
    check(std::strlen(orig.domain) < sizeof orig.domain);
    check(std::strlen(dest.domain) < sizeof dest.domain);
  }
  std::free(from);
  std::free(to);
  std::free(subject);
  std::free(date);
  MLISTFREE(&lines);
  return 0;
}
