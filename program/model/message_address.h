// A message's originating or destination address as its record holds it: the four numbers
// and the domain as a shared kept text. Most messages name no domain, and a FidoAddress
// would carry sixteen bytes for one in every record.
#pragma once
#include <bramble.h>

#include <cstdint>

#include "model/text_arena.h"

namespace satchel {

struct MailFile;

struct MessageAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;
  HeldText domain;  // empty when none

  MessageAddress() = default;
  // Takes `address`, keeping a domain among the texts of `file`, the open file that holds the
  // message (message.h).
  void assign(MailFile& file, const FidoAddress& address);
  // The address for the library's calls; a domain is cut to what FidoAddress holds.
  operator FidoAddress() const;  // NOLINT: reads as the address
};

}  // namespace satchel
