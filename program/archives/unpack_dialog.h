// The Unpack dialog: where the chosen stored files go.
#pragma once
#include <string>

namespace satchel {

// Asks for the directory with `prompt` above a field holding `directory`, which keeps what
// was typed whether the form was accepted or not. True when it was accepted.
bool run_unpack_dialog(const std::string& prompt, std::string& directory);

}  // namespace satchel
