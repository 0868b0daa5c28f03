// The form dialogs of Copy and Move: the target path with its kind, and the header of a new
// packet.
#include "operations/target_dialog.h"

#include "operations/save_dialogs.h"

namespace satchel {

// The forms arrive with the library's form controls; until then both dialogs cancel.
int run_target_dialog(const std::string&, const std::string&, std::string&) {
  return kExistingEscape;
}

int run_header_dialog(NewPacketSettings&) {
  return kExistingEscape;
}

}  // namespace satchel
