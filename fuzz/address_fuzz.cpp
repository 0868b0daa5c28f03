// Fuzzes the FidoNet address parser: any text either fails cleanly or prints and parses back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fido/address.h"

namespace {

// The domain is compared up to its NUL, so bytes left behind it do not matter.
bool same(const FidoAddress& a, const FidoAddress& b) {
  return a.zone == b.zone && a.net == b.net && a.node == b.node && a.point == b.point &&
         std::strcmp(a.domain, b.domain) == 0;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The copy supplies the terminating NUL the parser's C string needs; an input with a NUL inside
  // is parsed only up to it.
  const std::string text(reinterpret_cast<const char*>(data), size);

  FidoAddress address;
  int result = bramble::parse_address(text.c_str(), &address, nullptr);
  check(result == 1 || result == -1);
  // Checked before the address is printed or compared, since strcmp would run past an unterminated
  // domain.
  check(std::memchr(address.domain, '\0', sizeof address.domain) != nullptr);
  if (result == 1) {
    char printed[bramble::kAddressTextSize];
    bramble::format_address(&address, printed);
    check(std::strlen(printed) < sizeof printed);
    FidoAddress again;
    // No defaults are given here, so the printed form must be complete by itself.
    check(bramble::parse_address(printed, &again, nullptr) == 1);
    check(same(address, again));
    check(bramble::compare_addresses(&address, &again) == 0);
  }

  // Parsing into the defaults themselves gives what parsing beside them gives.
  FidoAddress defaults{};
  defaults.zone = 2;
  defaults.net = 5020;
  defaults.node = 1;
  FidoAddress beside;
  int beside_result = bramble::parse_address(text.c_str(), &beside, &defaults);
  // One object is both output and defaults, so a field overwritten before its default is read
  // would show up as a difference from beside. The fields must agree after a failed parse too.
  FidoAddress alias = defaults;
  check(bramble::parse_address(text.c_str(), &alias, &alias) == beside_result);
  check(same(alias, beside));
  return 0;
}
