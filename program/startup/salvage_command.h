// satchel --salvage DAMAGED.pkt NEW.pkt: the sound and recovered messages of a damaged packet
// written into a new packet, with no terminal needed.
#pragma once
#include <string>

namespace satchel {

// Reads `damaged` past its damage (it is never changed), prints the damaged ranges and the
// counts on standard output and writes the messages under the damaged packet's header to
// `target`, which must not exist yet. The exit code: 0 when something was saved, 2 when no
// message could be (nothing is written), 1 when `damaged` is no packet or cannot be read, or
// `target` cannot be written.
int run_salvage(const std::string& damaged, const std::string& target);

}  // namespace satchel
