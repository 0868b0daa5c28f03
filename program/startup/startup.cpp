// The start-up of satchel: banner, switches, paths, configuration, then the browse loop.
#include "startup/startup.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "archives/extract_directory.h"
#include "archives/level_directories.h"
#include "base/config.h"
#include "base/file_names.h"
#include "base/program_paths.h"
#include "base/program_state.h"
#include "base/settings_file.h"
#include "base/user_prompts.h"
#include "bramble.h"
#include "model/message_sort.h"
#include "model/undeclared_charset.h"
#include "operations/move_record.h"
#include "screen/main_screen.h"
#include "screen/message_boxes.h"
#include "screen/open_file.h"
#include "startup/browse_loop.h"
#include "startup/command_line.h"
#include "startup/open_check.h"
#include "startup/salvage_command.h"
#include "startup/text_dump.h"
#include "startup/write_command.h"

namespace satchel {

namespace {

// satchel.conf, found as satchel.cfg is (beside the one -c names), read before any mail so
// that the text modes decide character sets as the screens do.
void read_settings(const CommandLine& line, const std::string& program_directory,
                   std::FILE* report) {
  // -c alone runs on the defaults: no file of settings at all.
  const std::string path =
      line.config_given && line.config_path.empty()
          ? ""
          : choose_settings_path(line.config_given ? line.config_path : "", current_directory(),
                                 user_config_path(), program_directory);
  read_settings_file(path, report);
  load_charset_rules(report);
}

}  // namespace

int run_satchel(int argc, const char* const* argv) {
  ProgramState& state = program_state();
  state.config_path.clear();
  collection().header_changed = false;
  state.quit_requested = false;

  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  CommandLine line = parse_command_line(arguments);
  // The text modes write nothing but the file's text to standard output.
  if (line.action == StartAction::kDump || line.action == StartAction::kList) {
    read_settings(line, find_program_directory(argc > 0 ? argv[0] : nullptr), stderr);
    tzset();
    return run_text_dump(line.file_name,
                         line.action == StartAction::kDump ? DumpStyle::kFull : DumpStyle::kList,
                         line.find_given ? &line.find_text : nullptr);
  }
  if (line.action == StartAction::kSalvage) return run_salvage(line.file_name, line.second_name);
  if (line.action == StartAction::kWrite) {
    read_settings(line, find_program_directory(argc > 0 ? argv[0] : nullptr), stderr);
    tzset();
    return run_write(line.write_arguments);
  }
  // The screen needs a terminal on standard input and output: without one, a redirected
  // output gets no banner of a screen that cannot start (the refusal is one line on standard
  // error).
  if (line.action != StartAction::kRun || (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))) {
    std::fputs(banner_text().c_str(), stdout);
    std::fflush(stdout);
  }
  switch (line.action) {
    case StartAction::kUsage:
      std::fputs(usage_text().c_str(), stdout);
      return 0;
    case StartAction::kVersion:
      return 0;
    case StartAction::kCreateConfig: {
      std::string directory = current_directory();
      std::string path = directory.empty() ? "satchel.cfg" : directory + "/satchel.cfg";
      return create_default_config(path) == 0 ? 0 : 1;
    }
    case StartAction::kRun:
    case StartAction::kDump:
    case StartAction::kList:
    case StartAction::kSalvage:
    case StartAction::kWrite:
      break;
  }
  state.quick_view = line.quick_view;
  state.auto_view = line.auto_view;
  state.config_given = line.config_given;
  state.config_path = line.config_path;
  state.file_name = line.file_name;

  tzset();  // message dates are local times
  set_file_names_utf8(locale_is_utf8());

  state.program_directory = find_program_directory(argc > 0 ? argv[0] : nullptr);
  // An installed program keeps its data under ../share/satchel and never writes there.
  const std::string data_directory = find_data_directory(state.program_directory);
  state.temp_file_path = user_cache_directory() + "satchel.tmp";
  state.help_file_path = data_directory + "satchel.hlp";
  state.product_list_path = data_directory + "ftscprod.fe";
  state.start_directory = current_directory();
  // A file at none of the usual places is no error: the defaults hold, and Shift-F9 writes
  // the user's own file.
  bool read_file = state.config_given;
  if (!state.config_given) {
    std::string user_config = user_config_path();
    state.config_path =
        choose_config_path(state.start_directory, user_config, state.program_directory);
    read_file = !state.config_path.empty();
    if (!read_file) state.config_path = user_config;
  }

  load_defaults(live_config());
  if (read_file && !state.config_path.empty()) read_config(state.config_path);
  read_settings(line, state.program_directory, stdout);
  set_initial_sort_choice(live_config().message_sort);

  // A named file that cannot be opened is a failure, told before the screen is taken;
  // without a name the file browser starts.
  if (!state.file_name.empty() && !check_file_opens(state.file_name)) return 1;

  // What an earlier satchel left when it was killed goes before anything new is extracted.
  clear_abandoned_levels(temp_directory_path(live_config().command_sets[0].temp_dir));
  // The library's signal handlers put the terminal back as it was and end with exit code 3;
  // the extracted files go first. Without a terminal the screen cannot start: one line,
  // exit code 1.
  if (MTERMSTART() != 0) {
    std::fprintf(stderr, "satchel: %s\n", MTERMERROR());
    return 1;
  }
  remove_levels_on_exit();
  build_main_screen();
  install_screen_prompts();
  // A Move that an earlier run did not finish may have left messages in two files.
  report_cut_short_moves(user_cache_directory());
  run_browse_loop(state.file_name);
  close_main_screen();

  if (!state.start_directory.empty() && chdir(state.start_directory.c_str()) != 0) {
    // The directory may have gone meanwhile; nothing is left to do about it at exit.
  }
  return 0;
}

}  // namespace satchel
