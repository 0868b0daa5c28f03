// Find in the viewer.
#include "browser/viewer_find.h"

#include <bramble.h>

#include <algorithm>

#include "browser/find_dialog.h"
#include "browser/list_find.h"
#include "browser/view_text.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/shown_text.h"

namespace satchel {

namespace {

constexpr int kCharsetUtf8 = 65001;

// A match in the shown text: its source line and where it lies there, in characters.
struct Match {
  const Message* message = nullptr;
  std::size_t line = 0;
  std::size_t start = 0;
  std::size_t length = 0;
};

Match shown_match;                 // highlighted while its message is shown
const Message* pending = nullptr;  // the message the viewer opens to show its first match
bool pending_wrapped = false;
int pending_index = -1;

std::size_t chars_before(const std::string& utf8, std::size_t byte) {
  return char_count(std::string_view(utf8).substr(0, byte));
}

// The first match in the source lines from character `from` of line `line` on; it becomes
// the shown match.
bool find_in_lines(const TextMatcher& matcher, std::size_t line, std::size_t from) {
  const ViewText& text = view_text();
  std::u32string characters;
  for (; line < text.source.size(); ++line, from = 0) {
    decode_characters(kCharsetUtf8, text.source[line].text, characters);
    const std::size_t at = matcher.find(characters, from);
    if (at != std::u32string::npos) {
      shown_match = Match{list_state().current_message, line, at, matcher.length()};
      return true;
    }
  }
  return false;
}

// The display line where the shown match begins.
std::size_t match_display_line() {
  const ViewText& text = view_text();
  std::size_t found = 0;
  for (std::size_t i = 0; i < text.places.size(); ++i) {
    const auto [line, offset] = text.places[i];
    if (line > shown_match.line) break;
    if (line == shown_match.line &&
        chars_before(text.source[line].text, offset) <= shown_match.start)
      found = i;
  }
  return found;
}

// Scrolls so the shown match is on the page.
void scroll_to_match() {
  ViewText& text = view_text();
  const int h = main_screen().viewer_text.height;
  const int n = static_cast<int>(text.lines.size());
  const int row = static_cast<int>(match_display_line());
  if (row < text.top || row >= text.top + h) text.top = std::max(0, std::min(row, n - h));
}

// Where a search from the page starts: the first character of its top line.
void page_start(std::size_t& line, std::size_t& from) {
  const ViewText& text = view_text();
  line = 0;
  from = 0;
  if (text.places.empty()) return;
  const auto place = text.places[static_cast<std::size_t>(
      std::clamp(text.top, 0, static_cast<int>(text.places.size()) - 1))];
  line = place.first;
  from = chars_before(text.source[line].text, place.second);
}

}  // namespace

bool find_in_viewer(bool ask, const std::function<void()>& repaint) {
  ListState& list = list_state();
  if (list.current_message == nullptr) return false;
  if (ask || !has_find_text()) {
    const int result = run_find_dialog();
    show_key_bar(viewer_keys);
    if (result != 0) return false;
  }
  const TextMatcher matcher = find_matcher();
  std::size_t line = 0;
  std::size_t from = 0;
  if (!ask && shown_match.message == list.current_message) {
    line = shown_match.line;
    from = shown_match.start + 1;
  } else {
    page_start(line, from);
  }
  if (find_in_lines(matcher, line, from)) {
    scroll_to_match();
    repaint();
    return false;
  }
  bool wrapped = false;
  const long found = find_next_message(list.current_index, matcher, SearchPlace::kText, wrapped);
  if (found < 0) return false;
  if (found == list.current_index) {
    // Round every other message and back: the first match of this one.
    if (find_in_lines(matcher, 0, 0)) scroll_to_match();
    repaint();
    show_wrapped_notice();
    return false;
  }
  pending = list.rows[static_cast<std::size_t>(found)];
  pending_wrapped = wrapped;
  pending_index = static_cast<int>(found);
  return true;
}

int found_message_index() {
  return pending_index;
}

bool start_viewer_find() {
  const Message* message = list_state().current_message;
  shown_match = Match{};
  if (pending == nullptr || pending != message) {
    pending = nullptr;
    return false;
  }
  pending = nullptr;
  if (find_in_lines(find_matcher(), 0, 0)) scroll_to_match();
  return pending_wrapped;
}

void paint_found_text(int window, int row, std::size_t line) {
  const ViewText& text = view_text();
  if (shown_match.message == nullptr || shown_match.message != list_state().current_message ||
      line >= text.places.size() || text.places[line].first != shown_match.line)
    return;
  const std::string& source = text.source[shown_match.line].text;
  const std::size_t offset = text.places[line].second;
  const std::size_t piece_start = chars_before(source, offset);
  const std::size_t piece_end = piece_start + char_count(text.lines[line].text);
  const std::size_t first = std::max(shown_match.start, piece_start);
  const std::size_t end = std::min(shown_match.start + shown_match.length, piece_end);
  if (first >= end) return;
  // A control line's ^A, the first character of its first row, is not shown.
  const std::size_t hidden = offset == 0 && !source.empty() && source[0] == '\x01' ? 1 : 0;
  if (end - piece_start <= hidden) return;
  const int x1 = static_cast<int>(std::max(first - piece_start, hidden) - hidden);
  const int x2 = static_cast<int>(end - piece_start - hidden) - 1;
  // The line's own colours the other way round.
  const int attribute = WGETSCHCOLOR(window, text.lines[line].kind);
  const int swapped = ((attribute & 0x07) << 4) | ((attribute >> 4) & 0x07);
  WCHANGECOLOR(window, x1, row, x2, row, swapped);
}

}  // namespace satchel
