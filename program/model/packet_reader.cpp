// Reading a packet into the message list.
//
// After the 58-byte header come packed messages, each after the separator word 2
// (packed_message_reader.cpp), and then the end word 0, the last two bytes of the file.
#include "model/packet_reader.h"

#include <cstdio>
#include <new>
#include <vector>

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
void report_structure(MailFile& file, const std::string& path, const char* problem) {
  show_error("Error structure in '%s'\n%s Rest of packet ignored.\n%s",
             shorten_path(path, 50).c_str(), problem, kReadPastDamageHint);
  file.packet_damaged = true;
}

// Reads the message at `position` into the list, telling the user prompts of the progress;
// `next` is set past its text. 0, or 8 when memory ran out.
int read_one_message(MessageScan& scan, FileWindow& window, long position, char* buffer,
                     long& next) {
  const unsigned count = scan.file().message_count;
  if (count % 5 == 0) user_prompts().scan_progress(count ? count : 1);
  const PackedMessageRead read = read_packed_message(scan, window, position, buffer);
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
int scan_messages(MessageScan& scan, const std::string& path, const ReadOptions& options,
                  char* buffer, long& end) {
  MailFile& c = scan.file();
  FileWindow window(c.stream, static_cast<long>(kPacketHeaderSize));
  LaterPartsReader later_parts(c, options.split_scan_size, options.split_scan_waits);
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
      report_structure(c, path, "Incomplete pkt.");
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
        report_structure(c, path, problem);
      }
      return 0;
    }
    if (word != 2) {
      char problem[80];
      std::snprintf(problem, sizeof problem, "Error separator: 0x%02hX, offset: 0x%08lX.", word,
                    position - 2);
      report_structure(c, path, problem);
      return 0;
    }
    if (!window.reach(position + static_cast<long>(kPackedFixedSize))) {
      end = window.end();
      report_structure(c, path, "Incomplete pkt.");
      return 0;
    }
    if (read_one_message(scan, window, position, buffer, at) != 0) return 8;
  }
}

// Applies the order the caller asked for.
void sort_at_load(MailFile& file, const ReadOptions& options) {
  if (!options.sort || file.message_count == 0) return;
  sort_messages(file, *options.sort, options.code_page);
}

// Runs `scan` (given the line buffer and the offset where it stops, from the end of the
// header) inside the scanning window, then leaves the stream and the line reader where it
// stopped and applies the configured order. The scan's result, or 8 when memory ran out.
template <typename Scan>
int scan_with(MailFile& c, const ReadOptions& options, const Scan& scan) {
  MessageScan lines(c);
  char* buffer = new (std::nothrow) char[kPackedLineBufferSize];
  if (buffer == nullptr) return 8;
  user_prompts().scan_begin();
  long end = static_cast<long>(kPacketHeaderSize);
  int result = 0;
  try {
    result = scan(lines, buffer, end);
  } catch (const std::bad_alloc&) {
    result = 8;
  }
  delete[] buffer;
  FIDOMSGGETSTRSEEK(c.stream, end, 0);
  if (result == 0) sort_at_load(c, options);
  user_prompts().scan_total(c.message_count);
  user_prompts().scan_end();
  return result;
}

}  // namespace

int read_packet(MailFile& c, const std::string& path, const ReadOptions& options) {
  int result = open_message_file(c, path);
  if (result != 0) return result;
  c.kind = FileKind::kPacket;
  c.packet_damaged = false;

  if (std::fread(c.header.bytes.data(), 1, kPacketHeaderSize, c.stream) != kPacketHeaderSize) {
    close_message_file(c);
    show_error("Error read file '%s'", shorten_path(path, 50).c_str());
    return 30;
  }
  if (c.header.word(packet_field::kPacketType) != 2) {
    close_message_file(c);
    show_error("File '%s' is't PKT", shorten_path(path, 50).c_str());
    return 11;
  }

  return scan_with(c, options, [&](MessageScan& scan, char* buffer, long& end) {
    return scan_messages(scan, path, options, buffer, end);
  });
}

int read_packed_messages(MailFile& c, const std::vector<long>& positions,
                         const ReadOptions& options) {
  if (c.stream == nullptr) return 30;
  return scan_with(c, options, [&](MessageScan& scan, char* buffer, long& end) {
    if (std::fseek(c.stream, end, SEEK_SET) != 0) return 30;
    FileWindow window(c.stream, end);
    for (long position : positions) {
      window.keep_from(position);
      if (!window.reach(position + static_cast<long>(kPackedFixedSize))) return 30;
      if (read_one_message(scan, window, position, buffer, end) != 0) return 8;
    }
    return 0;
  });
}

}  // namespace satchel
