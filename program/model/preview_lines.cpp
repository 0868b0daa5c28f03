// The quick-view lines of a message, worked out from its text whenever it is shown.
#include "model/preview_lines.h"

#include <cstring>
#include <memory>
#include <new>

#include "model/memory_lines.h"
#include "model/message_search.h"
#include "model/packed_message_reader.h"

namespace satchel {
namespace {

bool has_visible_character(const char* line) {
  for (; *line != '\0'; ++line)
    if (*line != ' ' && *line != '\t') return true;
  return false;
}

}  // namespace

bool is_preview_line(int index, const char* line) {
  // Both prefixes count only at the very start of the line: " AREA:X" with a leading blank still
  // qualifies.
  return index >= 1 && line[0] != '\x01' && std::strncmp(line, "AREA:", 5) != 0 &&
         has_visible_character(line);
}

void keep_preview_line(MessagePreview& preview, int index, const char* line,
                       const LinePlace& place) {
  if (preview.count >= kPreviewLines || !is_preview_line(index, line)) return;
  // Kind and text share the slot at count, which is raised last.
  preview.kinds[preview.count] = static_cast<std::uint8_t>(line_kind(index, line, place));
  preview.lines[preview.count] = line;
  ++preview.count;
}

MessagePreview preview_of_text(std::string_view text) {
  MessagePreview preview;
  // The text ends at its NUL, as the readers meet it; nothing is looked at beyond it.
  const std::size_t nul = text.find('\0');
  // Without a NUL in the text, substr takes all of it; the NUL added next gives a cut-off text the
  // same ending as a complete one.
  std::string held(text.substr(0, nul));
  held.push_back('\0');
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kPackedLineBufferSize]);
  if (buffer == nullptr) return preview;
  std::size_t pos = 0;
  // The index counts skipped lines as well, because is_preview_line and line_kind go by the place
  // in the text, not in the preview.
  for (int index = 0; preview.count < kPreviewLines; ++index) {
    TextLine line;
    const bool got = read_memory_line(held.data(), held.size(), false, pos, line);
    if (!got) break;
    const bool last = line.terminator == 0 || line.terminator == FIDOMSG_END_OF_DATA;
    copy_line(held.data(), line, buffer.get(), kPackedLineBufferSize - 1);
    if (is_preview_line(index, buffer.get())) {
      LinePlace place;
      place.last = last;
      // Reading the line has already moved pos past it, so the rest starts at the following line
      // and runs through the added NUL.
      place.rest = held.data() + pos;
      place.rest_size = held.size() - pos;
      place.more_after_rest = false;
      keep_preview_line(preview, index, buffer.get(), place);
    }
    // Tested only after the line was offered, so that a final line without a line end can still be
    // shown.
    if (last) break;
  }
  return preview;
}

MessagePreview message_preview(const MailFile& file, const Message& message) {
  std::string text;
  if (!read_message_text(file, message, text)) return {};
  return preview_of_text(text);
}

}  // namespace satchel
