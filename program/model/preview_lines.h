// The quick-view lines of a message: made when the message is shown, from its text read again
// by offset, so that loading keeps nothing of them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/control_lines.h"
#include "model/message.h"

namespace satchel {

// Up to five lines of a message's text, each with its kind (colour).
struct MessagePreview {
  int count = 0;
  std::array<std::uint8_t, kPreviewLines> kinds{};
  std::array<std::string, kPreviewLines> lines;
};

// Whether line `index` of a text is one the quick view shows: not the first line, not an
// "AREA:" line, not a kludge and not blank.
bool is_preview_line(int index, const char* line);

// Takes line `index` as the preview's next line, with its kind, when it qualifies and fewer
// than five lines are taken.
void keep_preview_line(MessagePreview& preview, int index, const char* line,
                       const LinePlace& place);

// The preview of a text's bytes (up to the NUL that ends it, or all of them when it was cut
// off), its lines split and cut as the readers split and cut them.
MessagePreview preview_of_text(std::string_view text);

// The preview of `message` of `file`, its text read by offset from the open packet or from its
// own file; empty when the text cannot be read.
MessagePreview message_preview(const MailFile& file, const Message& message);

}  // namespace satchel
