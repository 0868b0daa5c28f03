// The outside viewer: the screen steps aside while the user's command runs on the terminal.
#include "archives/outside_viewer.h"

#include <bramble.h>

#include "archives/command_template.h"
#include "archives/extract_directory.h"
#include "base/config.h"

namespace satchel {

int run_outside_viewer(const std::string& file_name) {
  const CommandSet& set = live_config().command_sets[0];
  if (set.viewer.empty()) return 0;
  const std::string command =
      expand_template(set.viewer, "", file_name, temp_directory_path(set.temp_dir));
  const bool handed_back = WHIDEWINIMAGE(1, 0) == 0;
  const int result = run_command(command, CommandTerminal::kShared);
  if (handed_back) WSHOWWINIMAGE();
  return result;
}

}  // namespace satchel
