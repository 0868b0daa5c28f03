// The quick-view lines kept with each message while its text is scanned.
#include "model/preview_lines.h"

#include <cstring>

namespace satchel {
namespace {

bool has_visible_character(const char* line) {
  for (; *line != '\0'; ++line)
    if (*line != ' ' && *line != '\t') return true;
  return false;
}

}  // namespace

void keep_preview_line(Message& message, int index, const char* line, const LinePlace& place) {
  if (index < 1 || message.preview_count >= kPreviewLines) return;
  if (std::strncmp(line, "AREA:", 5) == 0 || line[0] == '\x01' || !has_visible_character(line))
    return;
  message.preview_kinds[message.preview_count] = line_kind(index, line, place);
  message.preview_lines[message.preview_count] =
      collection().preview_text.keep(line, std::strlen(line));
  ++message.preview_count;
}

}  // namespace satchel
