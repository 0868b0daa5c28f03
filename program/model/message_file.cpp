// The open message file (packet or stored message) and writing the packet header back.
#include "model/message_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "model/file_guard.h"
#include "model/message.h"

namespace satchel {

namespace {

// Opens `path` with `mode` and takes the lock; nullptr when either fails, `lock_error` then
// telling a lock that another program holds.
std::FILE* open_and_lock(const std::string& path, const char* mode, short lock_type,
                         int& lock_error) {
  lock_error = 0;
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) return nullptr;
  lock_error = lock_whole_file(fileno(file), lock_type);
  if (lock_error != 0) {
    std::fclose(file);
    file = nullptr;
  }
  return file;
}

}  // namespace

std::FILE* open_locked(const std::string& path, const char* mode, short lock_type) {
  int lock_error = 0;
  return open_and_lock(path, mode, lock_type, lock_error);
}

int open_message_file(MailFile& c, const std::string& path) {
  close_message_file(c);
  c.read_only = false;
  c.held_by_other = false;
  int write_lock_error = 0;
  int read_lock_error = 0;
  std::FILE* file = open_and_lock(path, "rb+", F_WRLCK, write_lock_error);
  if (file == nullptr) {
    c.read_only = true;
    file = open_and_lock(path, "rb", F_RDLCK, read_lock_error);
    // A file another program writes is still browsed, as it stands; nothing is written to it.
    c.held_by_other = held_elsewhere(write_lock_error) || held_elsewhere(read_lock_error);
    if (file == nullptr && held_elsewhere(read_lock_error)) file = std::fopen(path.c_str(), "rb");
  }
  if (file == nullptr) {
    show_error("Can't open file '%s'", shorten_path(path, 50).c_str());
    return 110;
  }
  c.stream_buffer.resize(kStreamBufferSize);
  setvbuf(file, c.stream_buffer.data(), _IOFBF, c.stream_buffer.size());
  c.stream = file;
  c.path = path;
  refresh_open_file_identity(c);
  return 0;
}

std::string read_only_text(const MailFile& open, const std::string& path) {
  const std::string file = "File '" + shorten_path(path, 50) + "'";
  return open.held_by_other ? file + "\nis in use by another program." : file + " is read-only.";
}

int check_open_file_unchanged(const MailFile& c) {
  return check_unchanged(c.path, c.identity);
}

void refresh_open_file_identity(MailFile& c) {
  const auto identity = c.stream != nullptr ? identity_of(fileno(c.stream)) : std::nullopt;
  c.identity = identity.value_or(FileIdentity{});
}

void close_message_file(MailFile& c) {
  if (c.stream != nullptr) std::fclose(c.stream);
  c.stream = nullptr;
}

int write_packet_header(MailFile& c, const std::string& path) {
  // The header of a packet that could only be read, or whose scan stopped at damage, stays
  // as it is on disk: the edit is kept in memory and the user is told why nothing was saved.
  if (c.read_only || c.packet_damaged) {
    const std::string head = c.read_only ? read_only_text(c, path)
                                         : "Packet '" + shorten_path(path, 50) + "' is damaged.";
    show_error("%s\nPKT header not saved.", head.c_str());
    return 29;
  }
  if (check_open_file_unchanged(c) != 0) return 29;
  bool ok =
      c.stream != nullptr && std::fseek(c.stream, 0, SEEK_SET) == 0 &&
      std::fwrite(c.header.bytes.data(), 1, kPacketHeaderSize, c.stream) == kPacketHeaderSize &&
      std::fflush(c.stream) == 0;
  if (!ok) {
    if (c.stream != nullptr) std::clearerr(c.stream);
    show_error("Error write to file '%s'", shorten_path(path, 50).c_str());
    return 29;
  }
  refresh_open_file_identity(c);
  c.header_changed = false;
  return 0;
}

int offer_header_save(MailFile& file, const std::string& path) {
  if (!file.header_changed) return 0;
  if (ask_question("PKT header is changed.", "Update?") != kAnswerOk) return 0;
  return write_packet_header(file, path);
}

void reset_loaded_file(MailFile& c) {
  c.packet_damaged = false;
  c.read_only = false;
  c.held_by_other = false;
  c.file_modified = false;
  c.packet_rewritten = false;
  free_messages(c);
}

}  // namespace satchel
