// The outside viewer: the screen steps aside while the user's command runs on the terminal.
#include "archives/outside_viewer.h"

#include <bramble.h>
#include <signal.h>

#include "archives/command_template.h"
#include "archives/extract_directory.h"
#include "base/config.h"
#include "base/user_prompts.h"

namespace satchel {

namespace {

// The first word of the template, for messages.
std::string viewer_program(const std::string& command) {
  const std::size_t start = command.find_first_not_of(" \t");
  if (start == std::string::npos) return command;
  const std::size_t end = command.find_first_of(" \t", start);
  const std::string word = command.substr(start, end == std::string::npos ? end : end - start);
  return word.size() > 40 ? word.substr(0, 40) : word;
}

}  // namespace

int run_outside_viewer(const std::string& file_name) {
  const CommandSet& set = live_config().command_sets[0];
  if (set.viewer.empty()) return 0;
  const std::string command =
      expand_template(set.viewer, "", file_name, temp_directory_path(set.temp_dir));
  const bool handed_back = WHIDEWINIMAGE(1, 0) == 0;
  const int result = run_command(command, CommandTerminal::kShared);
  if (handed_back) WSHOWWINIMAGE();
  // A viewer that is missing or fails says so, rather than leaving the screen as it was; one
  // the user ended with the interrupt or quit key is no failure.
  if (result == 128 + SIGINT || result == 128 + SIGQUIT) return result;
  if (result == kCommandNotStarted)
    show_error("The viewer '%s' could not be run", viewer_program(set.viewer).c_str());
  else if (result != 0)
    show_error("The viewer '%s' failed: exit code %d", viewer_program(set.viewer).c_str(), result);
  return result;
}

}  // namespace satchel
