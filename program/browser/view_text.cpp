// Reading and wrapping the text of the current message into display lines.
#include "browser/view_text.h"

#include <bramble.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "model/control_lines.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/stored_messages.h"
#include "model/view_format.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"
#include "screen/shown_text.h"

namespace satchel {

namespace {

constexpr int kLineBufferSize = 8192;

// Positions the line reader at the first text byte; 0 or a result code.
int seek_to_text(const Message& message) {
  MailFile& c = collection();
  if (collection().kind != FileKind::kStoredMessage) {
    if (c.stream == nullptr) return 30;
    return FIDOMSGGETSTRSEEK(c.stream, message.text_offset, 0) == 0 ? 0 : 30;
  }
  int result = open_message_file(collection(), message.location_path);
  if (result != 0) return result;
  unsigned char header[FIDOMSG_HEADER_SIZE];
  if (std::fread(header, 1, sizeof header, c.stream) != sizeof header) {
    close_message_file(collection());
    show_error("Error read file '%s'", shorten_path(message.location_path, 50).c_str());
    return 30;
  }
  FIDOMSGGETSTRSEEK(c.stream, 0, 1);
  return 0;
}

// Reads the source lines with their kinds; the control lines are scanned when asked.
void read_lines(Message& message, bool scan, char* buffer, std::vector<ViewLine>& lines) {
  std::FILE* stream = collection().stream;
  MessageScan scanner(collection());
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
void decode_lines(const Message& message, std::vector<ViewLine>& lines) {
  const int charset = shown_charset(message);
  for (ViewLine& line : lines) line.text = shown_text(charset, line.text);
}

// The display rows of the source lines, wrapped in characters.
void wrap_lines(int width) {
  ViewText& text = view_text();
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

ViewText& view_text() {
  static ViewText text;
  return text;
}

void free_view_text() {
  ViewText& text = view_text();
  std::vector<ViewLine>().swap(text.lines);
  std::vector<ViewLine>().swap(text.source);
  decltype(text.places)().swap(text.places);
  text.top = 0;
  text.anchor_top = -1;
}

void rewrap_view_text(int width) {
  ViewText& text = view_text();
  if (text.places.empty()) return;
  // Moved since the last new width (or never wrapped again): the first row's place counts.
  if (text.top != text.anchor_top) {
    text.anchor = text.places[static_cast<std::size_t>(
        std::clamp(text.top, 0, static_cast<int>(text.places.size()) - 1))];
  }
  const auto top = text.anchor;
  try {
    wrap_lines(width);
  } catch (const std::bad_alloc&) {
    free_view_text();
    return;
  }
  // The last row that starts at or before the old first character.
  const auto after = std::upper_bound(text.places.begin(), text.places.end(), top);
  text.top = static_cast<int>(after - text.places.begin()) - 1;
  text.anchor_top = text.top;
}

int load_view_text(bool scan, int width) {
  free_view_text();
  Message* message = list_state().current_message;
  if (message == nullptr) return 0;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kLineBufferSize]);
  if (!buffer) return 8;
  int result = seek_to_text(*message);
  if (result != 0) return result;
  try {
    ViewText& text = view_text();
    read_lines(*message, scan, buffer.get(), text.source);
    decode_lines(*message, text.source);
    wrap_lines(width);
  } catch (const std::bad_alloc&) {
    free_view_text();
    result = 8;
  }
  if (collection().kind == FileKind::kStoredMessage) close_message_file(collection());
  return result;
}

int load_view_text(bool scan) {
  return load_view_text(scan, main_screen().viewer_text.width - 1);
}

int load_stored_message_view(const std::string& path) {
  const int result = load_stored_message(collection(), path);
  if (result != 0) return result;
  ListState& list = list_state();
  list.current_index = 0;
  list.current_message = collection().current;
  return load_view_text(true);
}

}  // namespace satchel
