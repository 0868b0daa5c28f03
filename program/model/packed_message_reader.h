// Reading one packed message of a packet into its open file.
#pragma once
#include <cstddef>

#include "model/control_lines.h"
#include "model/file_window.h"

namespace satchel {

// A packed message's fixed fields after its separator, up to the names.
constexpr std::size_t kPackedFixedSize = 32;
// Where the date field (kMaxDateLength bytes, NUL-padded) lies in the fixed fields.
constexpr std::size_t kPackedDateAt = 12;
// The size of the line buffer read_packed_message() works in.
constexpr int kPackedLineBufferSize = 8192;

struct PackedMessageRead {
  int result = 0;      // 0, or 8 when memory ran out (no message was added)
  long next = 0;       // the offset just past the message's text and its NUL
  bool whole = false;  // its names, subject and text each ended before the data did
};

// Reads the message whose fixed fields start at `position` (held in `window`) into a new
// message at the end of the list of the scan's file, counted in its `message_count`. `buffer`
// holds kPackedLineBufferSize bytes.
PackedMessageRead read_packed_message(MessageScan& scan, FileWindow& window, long position,
                                      char* buffer);

}  // namespace satchel
