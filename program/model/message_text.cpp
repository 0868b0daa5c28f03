// Reaching a message's bytes in its file.
#include "model/message_text.h"

#include <bramble.h>

#include <cstring>
#include <vector>

#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "model/message_file.h"
#include "model/stored_messages.h"

namespace satchel {

bool source_is_packet(const MailFile& file) {
  return file.kind == FileKind::kPacket;
}

int position_message_text(MailFile& c, const Message& message, TextRange* range) {
  if (source_is_packet(c)) {
    if (c.stream == nullptr) return 30;
    FIDOMSGGETSTRSEEK(c.stream, message.text_offset, 0);
    // The text and the NUL after it; a text cut off by the end of the file has none.
    if (range != nullptr) *range = TextRange{message.text_offset, message.text_length + 1};
    return 0;
  }
  // Opening one file of a directory must not change what the list says about the directory.
  const bool read_only = c.read_only;
  const std::string path = c.path;
  const int result = open_message_file(c, message.location_path);
  c.read_only = read_only;
  c.path = path;
  if (result != 0) return result;
  // The file open now must be the one the list shows: its header and its text go together.
  if (!stored_file_unchanged(c, message, identity_of(fileno(c.stream)))) {
    close_message_file(c);
    show_error("File '%s' was changed by another program.\nIts message was not written.",
               shorten_path(message.location_path, 50).c_str());
    return 1;
  }
  auto& header = c.stored_header;
  if (std::fread(header.data(), 1, header.size(), c.stream) != header.size()) {
    close_message_file(c);
    show_error("Error read file '%s'", shorten_path(message.location_path, 50).c_str());
    return 30;
  }
  FIDOMSGGETSTRSEEK(c.stream, 0, 1);
  if (range != nullptr) *range = TextRange{static_cast<long>(FIDOMSG_HEADER_SIZE), -1};
  return 0;
}

int copy_text_bytes(std::FILE* in, const TextRange& range, std::FILE* out) {
  if (std::fseek(in, range.start, SEEK_SET) != 0) return 30;
  std::vector<char> block(65536);
  long left = range.limit;
  while (left != 0) {
    std::size_t want = block.size();
    if (left > 0 && left < static_cast<long>(want)) want = static_cast<std::size_t>(left);
    const std::size_t got = std::fread(block.data(), 1, want, in);
    if (got < want && std::ferror(in)) return 30;
    const void* nul = std::memchr(block.data(), 0, got);
    const std::size_t keep =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - block.data()) : got;
    if (std::fwrite(block.data(), 1, keep, out) != keep) return 29;
    if (nul != nullptr || got < want) return 0;
    if (left > 0) left -= static_cast<long>(got);
  }
  return 0;
}

bool copy_bytes(std::FILE* in, long offset, long count, std::FILE* out) {
  if (std::fseek(in, offset, SEEK_SET) != 0) return false;
  std::vector<char> block(65536);
  while (count > 0) {
    const std::size_t want =
        count < static_cast<long>(block.size()) ? static_cast<std::size_t>(count) : block.size();
    if (std::fread(block.data(), 1, want, in) != want) return false;
    if (std::fwrite(block.data(), 1, want, out) != want) return false;
    count -= static_cast<long>(want);
  }
  return true;
}

}  // namespace satchel
