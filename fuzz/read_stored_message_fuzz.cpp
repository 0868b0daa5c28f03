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

// A fresh file per input, removed again before the input is done.
std::string scratch_file(const std::uint8_t* data, std::size_t size) {
  char name[] = "/tmp/read_stored_message_fuzz_XXXXXX";
  int fd = mkstemp(name);
  check(fd >= 0);
  check(write(fd, data, size) == static_cast<ssize_t>(size));
  close(fd);
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = scratch_file(data, size);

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
  unlink(path.c_str());
  return 0;
}
