// C exports of the FidoNet address functions.
#include "bramble.h"
#include "fido/address.h"

extern "C" {

// With defaults 2:5020/100, ".7" becomes 2:5020/100.7; a missing domain stays empty.
int FIDOSTR2ADDR(const char* text, FidoAddress* address, const FidoAddress* defaults) {
  return bramble::parse_address(text, address, defaults);
}

// Returns null when buffer is null.
char* FIDOADDR2STR(const FidoAddress* address, char* buffer) {
  return bramble::format_address(address, buffer);
}

// Zone 65535 compares as -1, so it sorts before 0.
int FIDOCMPADDR(const FidoAddress* a, const FidoAddress* b) {
  return bramble::compare_addresses(a, b);
}

// The copied domain's last byte is forced to NUL.
FidoAddress* FIDOSTOREADDR(FidoAddress* destination, const FidoAddress* source) {
  return bramble::store_address(destination, source);
}

}  // extern "C"
