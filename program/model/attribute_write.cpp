// Writing a message's attribute word back into its file.
#include "model/attribute_write.h"

#include <bramble.h>

#include <cstdio>
#include <string>

#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "model/message_file.h"
#include "model/stored_messages.h"
#include "util/little_endian.h"

namespace satchel {

namespace {

constexpr std::size_t kFixedHeaderSize = 32;  // originating node to the end of the date
constexpr std::size_t kPackedAttributesAt = 8;

int refuse(const std::string& head) {
  // The text goes in as an argument, so a percent sign in a path is not read as a format.
  show_error("%s\nAttributes not written.", head.c_str());
  return 1;
}

int read_error(const std::string& path) {
  show_error("Error read file '%s'", shorten_path(path, 50).c_str());
  return 30;
}

int write_error(std::FILE* stream, const std::string& path) {
  // The packet's stream stays open after a failed write, so its error flag is cleared for later
  // use; write_packed passes null when there is no stream.
  if (stream != nullptr) std::clearerr(stream);
  show_error("Error write to file '%s'", shorten_path(path, 50).c_str());
  return 29;
}

// Reads `size` bytes at `offset`, puts the word at `at` of them and writes them back.
int rewrite_header(std::FILE* stream, long offset, std::size_t size, std::size_t at,
                   std::uint16_t attributes, const std::string& path) {
  // Sized for the stored header, the larger of the two callers' sizes; `size` must not exceed it,
  // and `at` + 2 must not exceed `size`.
  unsigned char bytes[FIDOMSG_HEADER_SIZE];
  // A header that cannot be read in full ends the call before anything is written.
  if (FIDOMSGGETSTRSEEK(stream, offset, 0) != 0 || std::fread(bytes, 1, size, stream) != size)
    return read_error(path);
  bramble::put_le16(bytes + at, attributes);
  // The read left the position behind the header, and C requires repositioning between reading and
  // writing one stream. The flush makes a failed write show up here and not at some later call.
  if (FIDOMSGGETSTRSEEK(stream, offset, 0) != 0 || std::fwrite(bytes, 1, size, stream) != size ||
      std::fflush(stream) != 0)
    return write_error(stream, path);
  return 0;
}

int write_packed(MailFile& c, const Message& message) {
  if (c.stream == nullptr) return write_error(nullptr, c.path);
  if (c.read_only) return refuse(read_only_text(c, c.path));
  if (c.packet_damaged) return refuse("Packet '" + shorten_path(c.path, 50) + "' is damaged.");
  if (check_open_file_unchanged(c) != 0) return 1;
  const int result = rewrite_header(c.stream, message.location, kFixedHeaderSize,
                                    kPackedAttributesAt, message.attributes, c.path);
  refresh_open_file_identity(c);
  return result;
}

int write_stored(MailFile& c, const Message& message) {
  const std::string& path = message.location_path;
  int result = open_message_file(c, path);
  if (result != 0) return result;
  if (c.read_only) {
    result = refuse(read_only_text(c, path));
  } else if (!stored_file_unchanged(c, message, identity_of(fileno(c.stream)))) {
    // Another program put a new file under the name: the word read is not this file's.
    result = report_changed(path);
  } else {
    result = rewrite_header(c.stream, 0, FIDOMSG_HEADER_SIZE, FIDOMSG_ATTRIBUTES,
                            message.attributes, path);
    if (result == 0) keep_stored_identity(c, message, identity_of(fileno(c.stream)));
  }
  const bool closed = std::fclose(c.stream) == 0;
  c.stream = nullptr;
  if (result == 0 && !closed) {
    show_error("Error write to file '%s'", shorten_path(path, 50).c_str());
    result = 29;
  }
  return result;
}

}  // namespace

int write_message_attributes(MailFile& file, const Message& message) {
  if (file.kind == FileKind::kStoredMessage) return write_stored(file, message);
  return write_packed(file, message);
}

}  // namespace satchel
