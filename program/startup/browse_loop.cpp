// The browse loop: opening the named file by its kind, and the file state between files.
//
// The screens are not there yet: a packet is read into the message list, summed up in one
// line on standard output, and closed again.
#include "startup/browse_loop.h"

#include <cstdio>

#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "startup/program_state.h"

namespace satchel {

void reset_file_state() {
  MessageCollection& c = collection();
  c.packet_damaged = false;
  c.read_only = false;
  program_state().reload_requested = false;
  free_messages();
}

int open_file(const std::string& file_name) {
  // A file that cannot be opened ends the program without a message.
  std::FILE* probe = std::fopen(file_name.c_str(), "rb");
  if (probe == nullptr) return 110;
  std::fclose(probe);

  reset_file_state();
  int result = read_packet(file_name);
  if (result != 0) return result;
  const MessageCollection& c = collection();
  std::printf("%s: %u message%s%s%s\n", file_name.c_str(), c.message_count,
              c.message_count == 1 ? "" : "s", c.packet_damaged ? ", damaged" : "",
              c.read_only ? ", read-only" : "");
  std::fflush(stdout);
  result = offer_header_save(file_name);
  close_message_file();
  return result;
}

int run_browse_loop(const std::string& file_name) {
  ProgramState& state = program_state();
  state.choose_file_requested = false;
  state.reload_requested = false;
  if (file_name.empty()) {
    std::printf("No file named: the file browser is not available in this version.\n");
    return 0;
  }
  int result = 0;
  do {
    state.choose_file_requested = false;
    state.reload_requested = false;
    state.header_changed = false;
    result = open_file(file_name);
  } while (state.reload_requested && !state.quit_requested);
  reset_file_state();
  return result;
}

}  // namespace satchel
