// The browse loop: opening the named file by its kind, and the file state between files.
#include "startup/browse_loop.h"

#include <bramble.h>
#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include "archives/archive_browser.h"
#include "archives/archive_commands.h"
#include "archives/outside_viewer.h"
#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "browser/message_list.h"
#include "browser/message_viewer.h"
#include "browser/view_text.h"
#include "files/directory_path.h"
#include "files/file_browser.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "model/stored_messages.h"
#include "screen/open_file.h"

namespace satchel {

namespace {

// A single stored message, shown in the viewer at once; the viewer's result.
int open_stored_message(const std::string& file_name) {
  // State of the file before is dropped first, so nothing of it mixes with the message loaded
  // next.
  reset_file_state();
  int result = load_stored_message_view(file_name);
  if (result != 0) {
    free_view_text();
    return result;
  }
  std::uint32_t key = run_viewer(file_name);
  free_view_text();
  // Load from the viewer asks for another file, as it does from the list.
  if (MKEY_LOW(key) == MKEY_F3) program_state().choose_file_requested = true;
  // The result here is a key code, not an error; run_browse_loop acts on it only when it equals
  // BRAMBLE_NO_MEMORY.
  return static_cast<int>(MKEY_LOW(key));
}

// Every stored message of a directory, shown as a message list.
int open_message_directory(const std::string& directory) {
  clear_list_screen();
  // A new list: what asked to reload the old one is done with.
  program_state().reload_requested = false;
  int result = load_message_directory(collection(), directory, configured_read_options());
  if (result != 0) return result;
  if (collection().message_count == 0) {
    show_error("No messages in '%s'", shorten_path(directory, 50).c_str());
    return 0;
  }
  result = run_message_list("");
  return result == BRAMBLE_NO_MEMORY ? BRAMBLE_NO_MEMORY : 0;
}

// stat follows symbolic links, so a link to a directory counts as one. A path that cannot be
// examined gives false and goes on to the file type test in open_file.
bool is_directory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int open_packet(const std::string& file_name) {
  reset_file_state();
  int result = read_packet(collection(), file_name, configured_read_options());
  if (result != 0) return result;
  result = run_message_list(file_name);
  return result == BRAMBLE_NO_MEMORY ? BRAMBLE_NO_MEMORY : 0;
}

void out_of_memory() {
  program_state().choose_file_requested = true;
  close_message_file(collection());
  reset_file_state();
  show_error("Not enough memory.");
}

}  // namespace

int open_file(const std::string& file_name) {
  if (is_directory(file_name)) return open_message_directory(file_name);
  int32_t kind = 0;
  int result = FGETFILETYPE(file_name.c_str(), &kind);
  if (result != 0) return result;
  collection().kind = static_cast<FileKind>(kind);
  switch (collection().kind) {
    case FileKind::kStoredMessage:
      return open_stored_message(file_name);
    case FileKind::kPacket:
      return open_packet(file_name);
    case FileKind::kZip:
    case FileKind::kArj:
    case FileKind::kLha:
    case FileKind::kRar:
      return open_archive(file_name, collection().kind);
    case FileKind::kOther:
      break;
  }
  return run_outside_viewer(file_name);
}

int run_browse_loop(const std::string& file_name) {
  set_member_opener(open_file);
  ProgramState& state = program_state();
  state.choose_file_requested = false;
  state.reload_requested = false;
  // Without a file name the file browser comes up after every file until the user leaves.
  const bool browser_mode = file_name.empty();
  std::string name = file_name;
  int result = 0;
  while (!state.quit_requested) {
    if ((browser_mode && !state.reload_requested) || state.choose_file_requested) {
      reset_file_state();
      std::vector<char> chosen(kMaxPathLength + 1);
      result = browse_files(chosen.data(), chosen.size());
      if (result == BRAMBLE_NO_MEMORY) {
        out_of_memory();
        continue;
      }
      if (result != 0) break;
      name = chosen.data();
      state.file_name = name;
    }
    state.choose_file_requested = false;
    state.reload_requested = false;
    collection().header_changed = false;
    result = open_file(name);
    if (result == BRAMBLE_NO_MEMORY) out_of_memory();
    if (!state.reload_requested && !browser_mode && !state.choose_file_requested) break;
  }
  reset_file_state();
  return result;
}

}  // namespace satchel
