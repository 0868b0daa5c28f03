// The serial numbers of the MSGID lines this system writes: no two messages carry the same
// one, across runs and between runs at the same time.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace satchel {

// Where the last serial given is kept: "msgid-serial" in the user's cache directory ("" when
// that is not known).
std::string msgid_serial_path();

// Gives the next serial: one more than the last one kept in `path`, and never less than the
// time `now` in seconds, so a lost state file starts again past every serial given before
// (unless more than one a second was given). The file is held under an exclusive lock from
// the read to the write, so runs at the same time never share one. 0, or the errno of the
// step that failed (nothing is given then).
int reserve_msgid_serial(const std::string& path, std::time_t now, std::uint32_t& serial);

}  // namespace satchel
