// Message addresses: converting to and from the library's FidoAddress.
#include "model/message_address.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "model/message.h"

namespace satchel {

void MessageAddress::assign(MailFile& file, const FidoAddress& address) {
  zone = address.zone;
  net = address.net;
  node = address.node;
  point = address.point;
  if (address.domain[0] == '\0' && !domain.kept()) return;  // most messages
  const std::string_view given(address.domain, strnlen(address.domain, sizeof address.domain));
  // A message scanned again (when it is viewed) keeps the copy of its domain it has.
  if (given != domain.view()) domain = given.empty() ? HeldText() : keep_shared_text(file, given);
}

MessageAddress::operator FidoAddress() const {
  FidoAddress address{};
  address.zone = zone;
  address.net = net;
  address.node = node;
  address.point = point;
  const std::size_t length = std::min(domain.size(), sizeof address.domain - 1);
  std::memcpy(address.domain, domain.data(), length);
  return address;
}

}  // namespace satchel
