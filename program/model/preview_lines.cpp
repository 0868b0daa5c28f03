// The quick-view lines kept with each message while its text is scanned: gathered here, then
// kept as one packed text.
#include "model/preview_lines.h"

#include <cstring>
#include <string>

namespace satchel {
namespace {

bool has_visible_character(const char* line) {
  for (; *line != '\0'; ++line)
    if (*line != ' ' && *line != '\t') return true;
  return false;
}

}  // namespace

void keep_preview_line(MessageScan& scan, Message& message, int index, const char* line,
                       const LinePlace& place) {
  if (index < 1 || message.preview_count >= kPreviewLines) return;
  if (line[0] == '\x01' || std::strncmp(line, "AREA:", 5) == 0 || !has_visible_character(line))
    return;
  // A message's first line starts afresh, whatever an unfinished one left.
  if (message.preview_count == 0) scan.preview().clear();
  message.preview_kinds[message.preview_count] =
      static_cast<std::uint8_t>(line_kind(index, line, place));
  PackedLines::append(scan.preview(), line);
  ++message.preview_count;
}

void finish_preview_lines(MessageScan& scan, Message& message) {
  if (message.preview_count == 0) return;
  message.preview_lines = PackedLines(keep_text(scan.file(), scan.preview()).data());
  scan.preview().clear();
}

}  // namespace satchel
