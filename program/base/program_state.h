// Program-wide state of a run: switches, paths of the program's own files and the browse flags.
// What belongs to the open mail file (its kind, its changes) is kept with it (model/message.h).
#pragma once
#include <bramble.h>

#include <string>

namespace satchel {

// Kinds of files the browse loop opens, as FGETFILETYPE tells them.
enum class FileKind {
  kOther = FKIND_OTHER,
  kStoredMessage = FKIND_STORED_MESSAGE,
  kPacket = FKIND_PACKET,
  kZip = FKIND_ZIP,
  kArj = FKIND_ARJ,
  kLha = FKIND_LHA,
  kRar = FKIND_RAR
};

struct ProgramState {
  bool quick_view = true;   // the list screen shows the quick-view window (switch -q turns it off)
  bool auto_view = false;   // the message list opens the viewer at once (switch -a)
  std::string file_name;    // named on the command line, later chosen in the file browser
  std::string config_path;  // empty: no configuration file is read
  bool config_given = false;
  std::string program_directory;  // with a trailing '/'
  std::string temp_file_path;     // the work file "satchel.tmp"
  std::string help_file_path;     // "satchel.hlp"
  std::string product_list_path;  // "ftscprod.fe"
  std::string start_directory;    // current directory at start, restored at exit
  bool quit_requested = false;
  bool reload_requested = false;
  bool choose_file_requested = false;
};

ProgramState& program_state();

}  // namespace satchel
