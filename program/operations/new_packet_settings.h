// The header values of new packets, kept for the whole run.
#pragma once
#include <bramble.h>

#include <string>

namespace satchel {

struct NewPacketSettings {
  FidoAddress orig{};
  FidoAddress dest{};
  std::string password;  // up to 8 characters
};

NewPacketSettings& new_packet_settings();

}  // namespace satchel
