// Reading a packet into the message list.
//
// After the 58-byte header come packed messages, each:
//   0 word 2 (separator)   2 orig node   4 dest node   6 orig net   8 dest net
//  10 attributes          12 cost       14 date and time, 20 bytes NUL-padded
//  34 to-name, from-name, subject and text, each ended by a NUL
// and then the end word 0, the last two bytes of the file.
#include "model/packet_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "browser/message_sort.h"
#include "model/control_lines.h"
#include "model/le.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/preview_lines.h"
#include "startup/config.h"
#include "startup/program_state.h"
#include "startup/shorten_path.h"
#include "startup/user_prompts.h"

namespace satchel {

namespace {

constexpr size_t kFixedSize = 32;  // a packed message after its separator, up to the names
constexpr int kLineBufferSize = 8192;
constexpr size_t kDateAt = 12;

std::string read_field(char* buffer, std::FILE* stream, size_t keep) {
  char terminator = 0;
  if (FIDOMSGGETSTR(buffer, kLineBufferSize - 1, stream, &terminator) == nullptr) return {};
  return std::string(buffer, strnlen(buffer, keep));
}

void report_structure(const std::string& path, const char* problem) {
  show_error("Error structure in '%s'\n%s Rest of packet ignored.", shorten_path(path, 50).c_str(),
             problem);
  collection().packet_damaged = true;
}

void fill_fixed_fields(Message& message, const unsigned char* fixed) {
  message.orig.net = get_le16(fixed + 4);
  message.orig.node = get_le16(fixed + 0);
  message.dest.net = get_le16(fixed + 6);
  message.dest.node = get_le16(fixed + 2);
  message.attributes = get_le16(fixed + 8);
  const char* date = reinterpret_cast<const char*>(fixed + kDateAt);
  message.date_time.assign(date, strnlen(date, kMaxDateLength));
}

// Reads the text lines of `message` from the reader's position to the text's NUL, feeding
// the control-line scanner and keeping the preview lines. False when the data ended first.
bool read_text(Message& message, char* buffer, std::FILE* stream) {
  bool keep_preview = program_state().quick_view;
  long line_start = FIDOMSGGETSTRTELL();
  bool closed = false;
  for (int index = 0;; ++index) {
    char terminator = 0;
    const char* line = FIDOMSGGETSTR(buffer, kLineBufferSize - 1, stream, &terminator);
    closed = terminator == 0;  // also when the NUL closes an empty last line at the file's end
    if (line == nullptr) break;
    bool last = terminator == 0 || terminator == FIDOMSG_END_OF_DATA;
    scan_control_line(buffer, index, message);
    if (keep_preview) keep_preview_line(message, index, buffer, {stream, line_start, last});
    if (last) break;
    line_start = FIDOMSGGETSTRTELL();
  }
  scan_control_line(nullptr, 0, message);
  return closed;
}

// Scans the packed messages after the header; 0, or 8 when memory ran out.
int scan_messages(const std::string& path, char* buffer) {
  MessageCollection& c = collection();
  std::FILE* stream = c.stream;
  // Every seek goes through the line reader, which empties its block: the fixed fields are
  // then read straight from the stream, and the names and text go on from there.
  FIDOMSGGETSTRSEEK(stream, static_cast<long>(kPacketHeaderSize), 0);
  while (true) {
    unsigned char word_bytes[2];
    if (std::fread(word_bytes, 1, 2, stream) != 2) {
      report_structure(path, "Incomplete pkt.");
      return 0;
    }
    long position = std::ftell(stream);
    uint16_t word = get_le16(word_bytes);
    if (word == 0) {
      if (std::fgetc(stream) != EOF) {
        char problem[64];
        std::snprintf(problem, sizeof problem, "Found more data, offset: 0x%08lX.", position);
        report_structure(path, problem);
      }
      return 0;
    }
    if (word != 2) {
      char problem[80];
      std::snprintf(problem, sizeof problem, "Error separator: 0x%02hX, offset: 0x%08lX.", word,
                    position - 2);
      report_structure(path, problem);
      return 0;
    }
    unsigned char fixed[kFixedSize];
    if (std::fread(fixed, 1, kFixedSize, stream) != kFixedSize) {
      report_structure(path, "Incomplete pkt.");
      return 0;
    }

    Message* message = new (std::nothrow) Message;
    if (message == nullptr) return 8;
    append_message(message);
    message->location = position;
    if (c.message_count % 5 == 0)
      user_prompts().scan_progress(c.message_count ? c.message_count : 1);
    fill_fixed_fields(*message, fixed);

    // The reader's block is empty since the last seek: it starts from the stream's position.
    message->to = read_field(buffer, stream, kMaxNameLength);
    message->from = read_field(buffer, stream, kMaxNameLength);
    message->subject = read_field(buffer, stream, kMaxSubjectLength);
    message->text_offset = FIDOMSGGETSTRTELL();
    bool closed = read_text(*message, buffer, stream);

    // A text cut off by the end of the file has no NUL: every byte up to the end is text.
    long end = FIDOMSGGETSTRTELL();
    message->text_length = std::max(0L, end - message->text_offset - (closed ? 1 : 0));
    FIDOMSGGETSTRSEEK(stream, end, 0);
    ++c.message_count;
  }
}

// Keeps the file order and applies the configured default order.
void sort_at_load() {
  MessageCollection& c = collection();
  if (live_config().sort_enabled == 0 || c.message_count == 0) return;
  try {
    c.file_order = message_order();
  } catch (const std::bad_alloc&) {
    c.file_order.clear();  // go on without the file-order index
  }
  if (live_config().message_sort != 0) sort_messages(current_sort_choice());
}

}  // namespace

int read_packet(const std::string& path) {
  MessageCollection& c = collection();
  int result = open_message_file(path);
  if (result != 0) return result;
  program_state().current_kind = FileKind::kPacket;
  c.packet_damaged = false;

  if (std::fread(c.header.bytes.data(), 1, kPacketHeaderSize, c.stream) != kPacketHeaderSize) {
    close_message_file();
    show_error("Error read file '%s'", shorten_path(path, 50).c_str());
    return 30;
  }
  if (c.header.word(packet_field::kPacketType) != 2) {
    close_message_file();
    show_error("File '%s' is't PKT", shorten_path(path, 50).c_str());
    return 11;
  }

  char* buffer = new (std::nothrow) char[kLineBufferSize];
  if (buffer == nullptr) return 8;
  user_prompts().scan_begin();
  try {
    result = scan_messages(path, buffer);
  } catch (const std::bad_alloc&) {
    result = 8;
  }
  delete[] buffer;
  reset_control_line_scan();
  if (result == 0) sort_at_load();
  user_prompts().scan_end();
  return result;
}

}  // namespace satchel
