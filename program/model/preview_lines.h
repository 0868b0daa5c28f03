// The quick-view lines kept with each message while its text is scanned.
#pragma once

#include "model/control_lines.h"
#include "model/message.h"

namespace satchel {

// Takes line `index` of the message's text as its next preview line, with its kind, when it
// qualifies: not the first line, not an "AREA:" line, not a kludge, not blank, and fewer than
// five lines taken so far.
void keep_preview_line(MessageScan& scan, Message& message, int index, const char* line,
                       const LinePlace& place);
// Keeps the lines taken for `message` in the arena of the scan's file, after its last line.
void finish_preview_lines(MessageScan& scan, Message& message);

}  // namespace satchel
