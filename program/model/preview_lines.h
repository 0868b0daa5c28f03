// The quick-view lines kept with each message while its text is scanned.
#pragma once

#include "model/control_lines.h"
#include "model/message.h"

namespace satchel {

// Keeps line `index` of the message's text as its next preview line, with its kind, when it
// qualifies: not the first line, not an "AREA:" line, not a kludge, not blank, and fewer than
// five lines held so far.
void keep_preview_line(Message& message, int index, const char* line, const LinePlace& place);

}  // namespace satchel
