// Writing the chosen messages as plain text for reading or printing.
#pragma once
#include <string>

#include "model/message.h"
#include "model/message_text.h"

namespace satchel {

// The text of one message as exported: a rule with the area, the From, To and Subj lines, a
// rule, the text lines (a control line's ^A shown as '@') and an empty line, every line ended
// by CR LF. Rules are 79 bytes 0xC4. The text is read from `range` of the open message file.
// 0, 29 or 30 (not reported).
int write_text_message(const Message& message, const TextRange& range, std::FILE* out);

// Writes the chosen messages (mark not blank, in list order) to a new text file (answer 0),
// over an existing one (2) or after its old content (1). An existing target is held locked
// throughout (refused when another program holds it or the user may not write it). The
// target is replaced in one step, or, appended to in a directory that takes no new file,
// written at its end and cut back on failure: a failure leaves it as it was. 0 or the
// failing step's result (reported).
int write_text_target(const std::string& path, int answer);

}  // namespace satchel
