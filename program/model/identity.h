// Who writes new messages: the [identity] and [links] sections of satchel.conf.
#pragma once
#include <bramble.h>

#include <map>
#include <string>
#include <vector>

#include "base/settings_file.h"

namespace satchel {

// [identity]: name, addresses (the first is the main one; blanks or commas between them),
// origin, charset, tear. [links]: "ADDRESS = PASSWORD" per link. Empty texts, no addresses
// and charset 0 where the file gives none.
struct Identity {
  std::string name;
  std::vector<FidoAddress> addresses;
  std::string origin;
  int charset = 0;
  std::string tear;
  struct Link {
    FidoAddress address{};
    std::string password;
  };
  std::vector<Link> links;
  // Why a value cannot be used (the first such), by what it is ("addresses", "charset",
  // "links"): "[identity] addresses: '2:50x0/1' is no FidoNet address ..."; the rest holds.
  std::map<std::string, std::string> errors;
};

Identity identity_from_settings(const SettingsFile& settings);

// The packet password of the link at `address` ("" when none is given).
std::string link_password(const Identity& identity, const FidoAddress& address);

}  // namespace satchel
