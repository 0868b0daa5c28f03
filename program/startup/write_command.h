// satchel --write OUT ...: one new message, its text read from standard input, written into a
// packet (new or appended to) or as the next stored message of a netmail folder, with no
// terminal needed.
#pragma once
#include <string>
#include <vector>

namespace satchel {

// Exit codes of the mode.
constexpr int kWriteExitWritten = 0;
constexpr int kWriteExitBadInput = 1;      // the message names the argument
constexpr int kWriteExitNotWritten = 2;    // the target cannot be written (nothing was)

// `arguments` are those after --write: the target, then the options.
int run_write(const std::vector<std::string>& arguments);

}  // namespace satchel
