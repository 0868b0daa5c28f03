// The help viewer: one topic of the help file in a scrolling window.
#pragma once
#include <string>

namespace satchel {

// Shows the topic of the program's help file until Enter, Esc or F10: 0, or 110 when the
// file cannot be opened. A missing or empty topic shows nothing.
int show_help(const std::string& topic);
// The same with the help file at `path`.
int show_help_file(const std::string& path, const std::string& topic);

}  // namespace satchel
