// The banner, the usage text and the reading of the command line.
#pragma once
#include <string>
#include <vector>

namespace satchel {

enum class StartAction {
  kRun,           // go on with start-up
  kUsage,         // print the usage text and exit 0
  kVersion,       // the banner is all: exit 0
  kCreateConfig,  // write the default "satchel.cfg" in the current directory and exit
  kDump,          // write the named file to standard output as text (--dump)
  kList,          // one line per message of the named file (--list)
  kSalvage,       // the sound messages of a damaged packet into a new packet (--salvage)
  kWrite,         // one new message into a packet or netmail folder (--write)
};

struct CommandLine {
  StartAction action = StartAction::kRun;
  bool quick_view = true;
  bool auto_view = false;
  bool config_given = false;
  std::string config_path;  // the text after -c; empty means no configuration file
  std::string file_name;    // the first argument that is not a switch
  std::string second_name;  // the second one: the new packet of --salvage
  bool find_given = false;  // --find: the text modes write only the messages holding find_text
  std::string find_text;
  std::vector<std::string> write_arguments;  // every argument after --write
};

// Reads the arguments in order; only '-' introduces a switch, and only the character after it
// counts. Arguments after a help request or -s are not looked at. --find takes the argument
// after it as its text and, without --dump, means --list. --write takes every argument after it.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

std::string banner_text();
std::string usage_text();

}  // namespace satchel
