// Reading a packet into the message list.
//
// After the 58-byte header come packed messages, each after the separator word 2
// (packed_message_reader.cpp), and then the end word 0, the last two bytes of the file.
#include "model/packet_reader.h"

#include <cstdio>
#include <new>
#include <vector>

#include "base/config.h"
#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "model/control_lines.h"
#include "model/file_window.h"
#include "model/later_parts_reader.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/message_sort.h"
#include "model/packed_message_reader.h"
#include "util/little_endian.h"

namespace satchel {

namespace {

constexpr char kReadPastDamageHint[] =
    "Alt-R in the list or satchel --salvage reads past the damage.";
// Packets of this size and more are read by two threads, one from the start and one from the
// end (later_parts_reader.h).
constexpr long kSplitScanSize = 4L << 20;

long split_scan_size = kSplitScanSize;
bool split_scan_waits = false;

void report_structure(const std::string& path, const char* problem) {
  show_error("Error structure in '%s'\n%s Rest of packet ignored.\n%s",
             shorten_path(path, 50).c_str(), problem, kReadPastDamageHint);
  collection().packet_damaged = true;
}

// Reads the message at `position` into the list, telling the user prompts of the progress;
// `next` is set past its text. 0, or 8 when memory ran out.
int read_one_message(FileWindow& window, long position, char* buffer, long& next) {
  const unsigned count = collection().message_count;
  if (count % 5 == 0) user_prompts().scan_progress(count ? count : 1);
  const PackedMessageRead read = read_packed_message(window, position, buffer);
  next = read.next;
  return read.result;
}

// Whether the file from `from` on holds only what transfers and some writers leave after the
// end word: NUL and Ctrl-Z bytes.
bool only_padding_from(FileWindow& window, long from) {
  for (long at = from;; at = window.end()) {
    window.keep_from(at);
    if (!window.reach(at + 1)) return true;
    for (const char* p = window.at(at); p != window.at(window.end()); ++p)
      if (*p != '\0' && *p != '\x1A') return false;
  }
}

// Scans the packed messages after the header; 0, or 8 when memory ran out. `end` is set to
// the offset where the scan stopped.
int scan_messages(const std::string& path, char* buffer, long& end) {
  MessageCollection& c = collection();
  FileWindow window(c.stream, static_cast<long>(kPacketHeaderSize));
  LaterPartsReader later_parts(c.stream, split_scan_size, split_scan_waits);
  long at = static_cast<long>(kPacketHeaderSize);
  while (true) {
    // Where a part read by the second thread starts, its messages join the list and the
    // reading goes on from where they end.
    if (later_parts.waiting_at(at)) {
      const long after = later_parts.meet(at);
      if (after > at) {
        at = after;
        window.restart_at(fileno(c.stream), at);
      }
    }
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
      if (!only_padding_from(window, position)) {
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
    if (!window.reach(position + static_cast<long>(kPackedFixedSize))) {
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
  char* buffer = new (std::nothrow) char[kPackedLineBufferSize];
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

void set_split_scan_size(long bytes, bool wait_for_second_thread) {
  split_scan_size = bytes > 0 ? bytes : kSplitScanSize;
  split_scan_waits = wait_for_second_thread;
}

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
      if (!window.reach(position + static_cast<long>(kPackedFixedSize))) return 30;
      if (read_one_message(window, position, buffer, end) != 0) return 8;
    }
    return 0;
  });
}

}  // namespace satchel
