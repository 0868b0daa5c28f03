// Copy (F5), Move (F6) and Delete (F8, Del) as the message list and the viewer start them.
#pragma once
#include <cstdint>

namespace satchel {

enum class CommandOutcome {
  kStay,         // the list is as it was (marks may have changed)
  kListChanged,  // messages left a message directory: the list was built again
  kClose,        // the packet is read again, or no message is left: the list must close
};

// Runs the command of `key` (low 16 bits) on the list's file.
CommandOutcome run_message_command(std::uint16_t key);

}  // namespace satchel
