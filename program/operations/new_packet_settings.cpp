// The header values of new packets, kept for the whole run.
#include "operations/new_packet_settings.h"

namespace satchel {

NewPacketSettings& new_packet_settings() {
  static NewPacketSettings settings;
  return settings;
}

}  // namespace satchel
