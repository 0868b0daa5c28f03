// Reading and wrapping the text of a message into display lines.
#include "model/view_lines.h"

#include <bramble.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "base/utf8_text.h"
#include "model/control_lines.h"
#include "model/message_file.h"
#include "model/view_format.h"

namespace satchel {

namespace {

constexpr int kLineBufferSize = 8192;

// Positions the line reader at the first text byte; 0 or a result code.
int seek_to_text(MailFile& c, const Message& message) {
  if (c.kind != FileKind::kStoredMessage) {
    if (c.stream == nullptr) return 30;
    return FIDOMSGGETSTRSEEK(c.stream, message.text_offset, 0) == 0 ? 0 : 30;
  }
  int result = open_message_file(c, message.location_path);
  if (result != 0) return result;
  unsigned char header[FIDOMSG_HEADER_SIZE];
  if (std::fread(header, 1, sizeof header, c.stream) != sizeof header) {
    close_message_file(c);
    show_error("Error read file '%s'", shorten_path(message.location_path, 50).c_str());
    return 30;
  }
  FIDOMSGGETSTRSEEK(c.stream, 0, 1);
  return 0;
}

// Reads the source lines with their kinds; the control lines are scanned when asked.
void read_lines(MailFile& file, Message& message, bool scan, char* buffer,
                std::vector<ViewLine>& lines) {
  std::FILE* stream = file.stream;
  MessageScan scanner(file);
  // The reader's block is empty after the seek, so the stream stands at the first line; the
  // reader's tell still names wherever its last line ended.
  long line_start = std::ftell(stream);
  for (int index = 0;; ++index) {
    char terminator = 0;
    if (FIDOMSGGETSTR(buffer, kLineBufferSize - 1, stream, &terminator) == nullptr) break;
    const bool last = terminator == 0 || terminator == FIDOMSG_END_OF_DATA;
    if (scan) scanner.scan_line(buffer, index, message);
    const int kind = line_kind(index, buffer, LinePlace{stream, line_start, last});
    lines.push_back(ViewLine{kind, buffer});
    if (last) break;
    line_start = FIDOMSGGETSTRTELL();
  }
  if (scan) scanner.scan_line(nullptr, 0, message);
}

// The source lines decoded from the message's character set (known once every control line
// was seen).
void decode_lines(const Message& message, int code_page, std::vector<ViewLine>& lines) {
  const int charset = decoded_charset(message, code_page);
  for (ViewLine& line : lines) line.text = shown_text(charset, line.text);
}

// The display rows of the source lines, wrapped in characters.
void wrap_lines(ViewText& text, int width) {
  text.lines.clear();
  text.places.clear();
  for (std::size_t index = 0; index < text.source.size(); ++index) {
    const ViewLine& line = text.source[index];
    std::size_t offset = 0;
    for (std::string& piece : wrap_line(line.text, width)) {
      text.places.emplace_back(index, offset);
      offset += piece.size();
      text.lines.push_back(ViewLine{line.kind, std::move(piece)});
    }
  }
}

}  // namespace

void free_view_lines(ViewText& text) {
  std::vector<ViewLine>().swap(text.lines);
  std::vector<ViewLine>().swap(text.source);
  decltype(text.places)().swap(text.places);
  text.top = 0;
  text.anchor_top = -1;
}

void rewrap_view_lines(ViewText& text, int width) {
  if (text.places.empty()) return;
  // Moved since the last new width (or never wrapped again): the first row's place counts.
  if (text.top != text.anchor_top) {
    text.anchor = text.places[static_cast<std::size_t>(
        std::clamp(text.top, 0, static_cast<int>(text.places.size()) - 1))];
  }
  const auto top = text.anchor;
  try {
    wrap_lines(text, width);
  } catch (const std::bad_alloc&) {
    free_view_lines(text);
    return;
  }
  // The last row that starts at or before the old first character.
  const auto after = std::upper_bound(text.places.begin(), text.places.end(), top);
  text.top = static_cast<int>(after - text.places.begin()) - 1;
  text.anchor_top = text.top;
}

int load_view_lines(MailFile& file, Message& message, bool scan, int width, int code_page,
                    ViewText& text) {
  free_view_lines(text);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kLineBufferSize]);
  if (!buffer) return 8;
  int result = seek_to_text(file, message);
  if (result != 0) return result;
  try {
    read_lines(file, message, scan, buffer.get(), text.source);
    decode_lines(message, code_page, text.source);
    wrap_lines(text, width);
  } catch (const std::bad_alloc&) {
    free_view_lines(text);
    result = 8;
  }
  if (file.kind == FileKind::kStoredMessage) close_message_file(file);
  return result;
}

}  // namespace satchel
