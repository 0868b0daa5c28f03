// Reading a packet into the message list.
//
// After the 58-byte header come packed messages, each:
//   0 word 2 (separator)   2 orig node   4 dest node   6 orig net   8 dest net
//  10 attributes          12 cost       14 date and time, 20 bytes NUL-padded
//  34 to-name, from-name, subject and text, each ended by a NUL
// and then the end word 0, the last two bytes of the file.
#include "model/packet_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "base/config.h"
#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "model/control_lines.h"
#include "model/file_window.h"
#include "model/memory_lines.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/message_sort.h"
#include "model/preview_lines.h"
#include "util/little_endian.h"

namespace satchel {

namespace {

constexpr size_t kFixedSize = 32;  // a packed message after its separator, up to the names
constexpr int kLineBufferSize = 8192;
constexpr size_t kDateAt = 12;
constexpr char kReadPastDamageHint[] = "Alt-R in the list reads past the damage.";

// One packed message's names and text, held in memory from the end of its fixed fields:
// `size` bytes reach past the NUL that ends its text, or to the end of the file.
struct HeldMessage {
  const char* data;
  std::size_t size;
  bool more_after;  // the file goes on beyond the held bytes
  std::size_t pos = 0;
  // Where the first four NULs lie (ending the names, the subject and the text when the fields
  // hold no line breaks), when the held bytes reach the fourth.
  std::array<std::size_t, 4> nuls{};
  bool nuls_known = false;

  bool next_line(TextLine& line) { return read_memory_line(data, size, more_after, pos, line); }
  // The first NUL from `pos` on, or nullptr when the held bytes have none.
  const char* next_nul() const {
    if (nuls_known)
      for (std::size_t nul : nuls)
        if (nul >= pos) return data + nul;
    return static_cast<const char*>(std::memchr(data + pos, '\0', size - pos));
  }
};

// One of the names or the subject; `ended` tells whether its line was ended, not cut off by
// the end of the file.
HeldText read_field(HeldMessage& held, size_t keep, bool& ended) {
  TextLine line;
  const bool got = held.next_line(line);
  ended = line.terminator != FIDOMSG_END_OF_DATA;
  if (!got) return {};
  // The line reader keeps at most kLineBufferSize - 2 bytes of a line.
  return keep_text(
      std::string_view(held.data + line.start,
                       std::min({line.length, keep, static_cast<size_t>(kLineBufferSize - 2)})));
}

void report_structure(const std::string& path, const char* problem) {
  show_error("Error structure in '%s'\n%s Rest of packet ignored.\n%s",
             shorten_path(path, 50).c_str(), problem, kReadPastDamageHint);
  collection().packet_damaged = true;
}

void fill_fixed_fields(Message& message, const unsigned char* fixed) {
  message.orig.net = bramble::get_le16(fixed + 4);
  message.orig.node = bramble::get_le16(fixed + 0);
  message.dest.net = bramble::get_le16(fixed + 6);
  message.dest.node = bramble::get_le16(fixed + 2);
  message.attributes = bramble::get_le16(fixed + 8);
  const char* date = reinterpret_cast<const char*>(fixed + kDateAt);
  message.date_time = keep_text(std::string_view(date, strnlen(date, kMaxDateLength)));
}

// The rest of the text from `held.pos`, line `index` on, once only its ^A lines can matter
// to the scanner: they are found with memchr and the other lines are passed over. Leaves
// `held.pos` where reading line by line would; false when the data ended before the NUL.
bool scan_remaining_kludges(Message& message, char* buffer, HeldMessage& held, int index) {
  const char* text = held.data + held.pos;
  const char* nul = held.next_nul();
  const char* end = nul != nullptr ? nul : held.data + held.size;
  for (const char* at = text; at < end; ++at) {
    at = static_cast<const char*>(std::memchr(at, '\x01', static_cast<size_t>(end - at)));
    if (at == nullptr) break;
    // Every byte after a CR or LF starts a line, whether the break was one byte or two.
    if (at != text && at[-1] != '\r' && at[-1] != '\n') continue;
    if (!kludge_matters(at + 1, static_cast<std::size_t>(end - at - 1))) continue;
    std::size_t pos = static_cast<std::size_t>(at - held.data);
    TextLine line;
    read_memory_line(held.data, held.size, held.more_after, pos, line);
    scan_control_line(copy_line(held.data, line, buffer, kLineBufferSize - 1), index, message);
  }
  held.pos = nul != nullptr ? static_cast<std::size_t>(nul - held.data) + 1 : held.size;
  return nul != nullptr;
}

// Reads the text lines of `message` up to the text's NUL, feeding the control-line scanner
// and keeping the preview lines. False when the data ended first.
bool read_text(Message& message, char* buffer, HeldMessage& held) {
  bool keep_preview = program_state().quick_view;
  bool closed = false;
  for (int index = 0;; ++index) {
    const bool preview_done = !keep_preview || message.preview_count == kPreviewLines;
    if (index > 0 && preview_done && only_kludges_matter()) {
      closed = scan_remaining_kludges(message, buffer, held, index);
      break;
    }
    TextLine line;
    bool got = held.next_line(line);
    closed = line.terminator == 0;  // also when the NUL closes an empty last line at the end
    if (!got) break;
    bool last = line.terminator == 0 || line.terminator == FIDOMSG_END_OF_DATA;
    // Most lines are plain text the scanner passes over: they are copied only for the preview.
    const bool for_scan = control_line_matters(held.data + line.start, line.length, index);
    const bool for_preview = keep_preview && message.preview_count < kPreviewLines;
    if (for_scan || for_preview) copy_line(held.data, line, buffer, kLineBufferSize - 1);
    if (for_scan) scan_control_line(buffer, index, message);
    if (for_preview) {
      LinePlace place;
      place.last = last;
      place.rest = held.data + held.pos;
      place.rest_size = held.size - held.pos;
      place.more_after_rest = held.more_after;
      keep_preview_line(message, index, buffer, place);
    }
    if (last) break;
  }
  scan_control_line(nullptr, 0, message);
  finish_preview_lines(message);
  return closed;
}

// Holds the message whose names start at `names`: it ends at the latest with the fourth NUL
// (one each for the to-name, from-name, subject and text), and one byte more tells whether
// an empty last line counts.
HeldMessage hold_message(FileWindow& window, long names) {
  std::array<std::size_t, 4> nuls{};
  long last_nul = names - 1;
  for (std::size_t& nul : nuls) {
    last_nul = window.find('\0', last_nul + 1);
    if (last_nul < 0) break;
    nul = static_cast<std::size_t>(last_nul - names);
  }
  if (last_nul >= 0) window.reach(last_nul + 2);
  HeldMessage held{window.at(names), static_cast<size_t>(window.end() - names),
                   !window.file_ended()};
  held.nuls = nuls;
  held.nuls_known = last_nul >= 0;
  return held;
}

// Reads the message whose fixed fields start at `position` (held in `window`) into a new
// message at the end of the list; `next` is set past its text. 0, or 8 when memory ran out.
int read_one_message(FileWindow& window, long position, char* buffer, long& next) {
  MessageCollection& c = collection();
  unsigned char fixed[kFixedSize];
  std::memcpy(fixed, window.at(position), kFixedSize);

  Message* message = add_message();
  if (message == nullptr) return 8;
  message->location = position;
  if (c.message_count % 5 == 0) user_prompts().scan_progress(c.message_count ? c.message_count : 1);
  fill_fixed_fields(*message, fixed);

  const long names = position + static_cast<long>(kFixedSize);
  HeldMessage held = hold_message(window, names);
  bool ended = false;
  message->to = read_field(held, kMaxNameLength, ended);
  message->from = read_field(held, kMaxNameLength, ended);
  message->subject = read_field(held, kMaxSubjectLength, ended);
  if (!ended) c.cut_before_text = message;
  message->text_offset = names + static_cast<long>(held.pos);
  bool closed = read_text(*message, buffer, held);

  // A text cut off by the end of the file has no NUL: every byte up to the end is text.
  next = names + static_cast<long>(held.pos);
  message->text_length = std::max(0L, next - message->text_offset - (closed ? 1 : 0));
  ++c.message_count;
  return 0;
}

// Scans the packed messages after the header; 0, or 8 when memory ran out. `end` is set to
// the offset where the scan stopped.
int scan_messages(const std::string& path, char* buffer, long& end) {
  MessageCollection& c = collection();
  FileWindow window(c.stream, static_cast<long>(kPacketHeaderSize));
  long at = static_cast<long>(kPacketHeaderSize);
  while (true) {
    end = at;
    window.keep_from(at);
    if (!window.reach(at + 2)) {
      end = window.end();
      report_structure(path, "Incomplete pkt.");
      return 0;
    }
    long position = at + 2;
    uint16_t word = bramble::get_le16(reinterpret_cast<const unsigned char*>(window.at(at)));
    end = position;
    if (word == 0) {
      if (window.reach(position + 1)) {
        end = position + 1;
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
    if (!window.reach(position + static_cast<long>(kFixedSize))) {
      end = window.end();
      report_structure(path, "Incomplete pkt.");
      return 0;
    }
    if (read_one_message(window, position, buffer, at) != 0) return 8;
  }
}

// Applies the configured default order.
void sort_at_load() {
  MessageCollection& c = collection();
  if (live_config().sort_enabled == 0 || c.message_count == 0) return;
  if (live_config().message_sort != 0) sort_messages(current_sort_choice());
}

// Runs `scan` (given the line buffer and the offset where it stops, from the end of the
// header) inside the scanning window, then leaves the stream and the line reader where it
// stopped and applies the configured order. The scan's result, or 8 when memory ran out.
template <typename Scan>
int scan_with(const Scan& scan) {
  MessageCollection& c = collection();
  char* buffer = new (std::nothrow) char[kLineBufferSize];
  if (buffer == nullptr) return 8;
  user_prompts().scan_begin();
  long end = static_cast<long>(kPacketHeaderSize);
  int result = 0;
  try {
    result = scan(buffer, end);
  } catch (const std::bad_alloc&) {
    result = 8;
  }
  delete[] buffer;
  FIDOMSGGETSTRSEEK(c.stream, end, 0);
  reset_control_line_scan();
  if (result == 0) sort_at_load();
  user_prompts().scan_total(c.message_count);
  user_prompts().scan_end();
  return result;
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

  return scan_with([&](char* buffer, long& end) { return scan_messages(path, buffer, end); });
}

int read_packed_messages(const std::vector<long>& positions) {
  MessageCollection& c = collection();
  if (c.stream == nullptr) return 30;
  return scan_with([&](char* buffer, long& end) {
    if (std::fseek(c.stream, end, SEEK_SET) != 0) return 30;
    FileWindow window(c.stream, end);
    for (long position : positions) {
      window.keep_from(position);
      if (!window.reach(position + static_cast<long>(kFixedSize))) return 30;
      if (read_one_message(window, position, buffer, end) != 0) return 8;
    }
    return 0;
  });
}

}  // namespace satchel
