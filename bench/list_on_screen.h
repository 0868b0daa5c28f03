// Starts satchel on a benchmark packet in a pseudo-terminal and waits for its message list.
#pragma once

#include <chrono>
#include <string>

#include "pty_terminal.h"

namespace bench_packets {

// False when the program did not start or drew no list within a minute.
inline bool start_on_list(test_terminal::PtyTerminal& term, const std::string& packet_path) {
  return term.start("satchel", {packet_path, "-c"}) &&
         term.wait_until([&] { return term.row_text(4).rfind("    1   Sysop", 0) == 0; },
                         std::chrono::seconds(60));
}

}  // namespace bench_packets
