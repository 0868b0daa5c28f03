// What a reading of a mail file is told by its caller.
#pragma once
#include <optional>

#include "model/message_keys.h"

namespace satchel {

// Packets of this size and more are read by two threads, one from the start and one from the
// end (later_parts_reader.h).
constexpr long kSplitScanSize = 4L << 20;

struct ReadOptions {
  bool quick_view = true;  // each message keeps its first lines for the quick view
  // The order a packet's list takes once read; none keeps the file order.
  std::optional<SortChoice> sort;
  bool number_order = false;  // a message directory's list is ordered by message number
  int code_page = 0;          // the sort's code page for messages that declare no charset
  // Packets of at least this many bytes are read by two threads, the second one reading parts
  // of the file from its end. With `split_scan_waits` the reading from the start takes over
  // no part: it waits for the second thread to read them all (tests read small packets both
  // ways).
  long split_scan_size = kSplitScanSize;
  bool split_scan_waits = false;
};

}  // namespace satchel
