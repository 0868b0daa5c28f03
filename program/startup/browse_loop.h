// The browse loop: opening the named file by its kind, and the file state between files.
#pragma once
#include <string>

#include "browser/message_list.h"  // reset_file_state

namespace satchel {

// Runs until the user leaves; returns the last result code.
int run_browse_loop(const std::string& file_name);
// Opens one file by its kind and shows it; a result code.
int open_file(const std::string& file_name);

}  // namespace satchel
