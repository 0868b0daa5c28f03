// The open message file (packet or stored message) and writing the packet header back.
#include "model/message_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "model/message.h"
#include "startup/program_state.h"
#include "startup/shorten_path.h"
#include "startup/user_prompts.h"

namespace satchel {

namespace {

// Other writers are kept out with an advisory lock over the whole file; a lock another
// process holds counts as a failure to open.
bool lock_whole_file(std::FILE* file, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(fileno(file), F_SETLK, &lock) == 0;
}

}  // namespace

std::FILE* open_locked(const std::string& path, const char* mode, short lock_type) {
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file != nullptr && !lock_whole_file(file, lock_type)) {
    std::fclose(file);
    file = nullptr;
  }
  return file;
}

int open_message_file(const std::string& path) {
  MessageCollection& c = collection();
  close_message_file();
  c.read_only = false;
  std::FILE* file = open_locked(path, "rb+", F_WRLCK);
  if (file == nullptr) {
    file = open_locked(path, "rb", F_RDLCK);
    if (file != nullptr) c.read_only = true;
  }
  if (file == nullptr) {
    show_error("Can't open file '%s'", shorten_path(path, 50).c_str());
    return 110;
  }
  c.stream_buffer.resize(kStreamBufferSize);
  setvbuf(file, c.stream_buffer.data(), _IOFBF, c.stream_buffer.size());
  c.stream = file;
  c.path = path;
  return 0;
}

void close_message_file() {
  MessageCollection& c = collection();
  if (c.stream != nullptr) std::fclose(c.stream);
  c.stream = nullptr;
}

int write_packet_header(const std::string& path) {
  MessageCollection& c = collection();
  // The header of a packet that could only be read, or whose scan stopped at damage, stays
  // as it is on disk: the edit is kept in memory and the user is told why nothing was saved.
  if (c.read_only || c.packet_damaged) {
    show_error(c.read_only ? "File '%s' is read-only.\nPKT header not saved."
                           : "File '%s' is damaged.\nPKT header not saved.",
               shorten_path(path, 50).c_str());
    return 29;
  }
  bool ok =
      c.stream != nullptr && std::fseek(c.stream, 0, SEEK_SET) == 0 &&
      std::fwrite(c.header.bytes.data(), 1, kPacketHeaderSize, c.stream) == kPacketHeaderSize &&
      std::fflush(c.stream) == 0;
  if (!ok) {
    if (c.stream != nullptr) std::clearerr(c.stream);
    show_error("Error write to file '%s'", shorten_path(path, 50).c_str());
    return 29;
  }
  program_state().header_changed = false;
  return 0;
}

int offer_header_save(const std::string& path) {
  if (!program_state().header_changed) return 0;
  if (ask_question("PKT header is changed.", "Update?") != kAnswerOk) return 0;
  return write_packet_header(path);
}

}  // namespace satchel
