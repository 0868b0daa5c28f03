// Fuzz target: the [identity] and [links] sections of satchel.conf as any bytes. Every
// address kept names a zone, net and node; a set kept is one mail is written in; a value
// that cannot be used is told, and never stops the rest from being read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/settings_file.h"
#include "model/identity.h"
#include "model/new_message.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const satchel::Identity identity = satchel::identity_from_settings(satchel::parse_settings(text));
  for (const FidoAddress& address : identity.addresses) check(address.zone != 0);
  for (const satchel::Identity::Link& link : identity.links) {
    check(link.address.zone != 0);
    check(satchel::link_password(identity, link.address).size() <= text.size());
  }
  check(identity.charset == 0 || !satchel::charset_chrs_name(identity.charset).empty());
  for (const auto& [what, why] : identity.errors)
    check(!why.empty() && (what == "addresses" || what == "charset" || what == "links"));
  return 0;
}
