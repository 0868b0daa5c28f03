// The start-up of satchel: banner, switches, paths, configuration, then the browse loop.
#pragma once

namespace satchel {

// Runs the program with its command line and returns the exit code.
int run_satchel(int argc, const char* const* argv);

}  // namespace satchel
