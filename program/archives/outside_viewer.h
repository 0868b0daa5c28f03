// Files of no kind the program knows go to the user's viewer command, run on the terminal.
#pragma once
#include <string>

namespace satchel {

// Runs the configured viewer on `file_name` with the screen handed back to the terminal
// meanwhile. The command's result; 0 when no viewer is set up.
int run_outside_viewer(const std::string& file_name);

}  // namespace satchel
