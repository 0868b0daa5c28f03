// The multi-line text editor behind WEDITTEXT: a viewport over a caller's buffer of CR LF
// lines, tabs expanded to tab stops, a cursor that may stand beyond a line's end, and a cut
// buffer for a line, the rest of a line or a word.
#include "controls/text_editor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bramble {

namespace {

// A wider window is refused by usable() before anything is drawn.
constexpr int kMaxWindowWidth = 255;
// The setters narrow line and column to 16 bits, so moves past 65535 are refused or capped instead
// of wrapping to 0.
constexpr int kMaxPosition = 65535;  // lines and columns stop here

// The kind is kept in the record beside the cut text. Pasting only tells kCutLine from the rest: a
// line goes in as a whole line, the other three go in at the cursor.
enum CutKind { kCutLine = 0, kCutRest = 3, kCutWordBefore = 4, kCutWordAfter = 5 };

// Latin letters and the letters of code page 866 (with the six characters after Ё and ё).
bool is_letter(unsigned char c) {
  // Digits, the underscore and punctuation are not letters here, so the word moves and word cuts
  // treat them as separators.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xAF) ||
         (c >= 0xE0 && c <= 0xF1) || (c >= 0xF4 && c <= 0xF9);
}

// Where a display column falls in a line.
struct Spot {
  std::size_t offset = 0;  // the character under the cursor (the line end when beyond it)
  int actual = 0;          // the display column that character starts at
};

// Edits the caller's record in place. line and column are the position in the text, x and y the
// position in the window, and the view's origin is not stored but follows as line - y and column -
// x. A move that changes both members of a pair alike keeps the view still; changing one alone
// scrolls. x <= column and y <= line must hold, or the origin turns negative.
class Editor {
 public:
  explicit Editor(WEDITOR& record) : r_(record) {
    WGETSIZE(r_.window, &width_, &height_);
    // The text is measured only once. Afterwards length_ follows it through insert_bytes and
    // delete_bytes alone, so a change of length by any other way would leave it stale.
    length_ = std::strlen(r_.text);
  }

  bool usable() const { return width_ > 0 && height_ > 0 && width_ <= kMaxWindowWidth; }

  void run() {
    // Only the window position is clamped; the place in the text stays and the view shifts under
    // it. With width 80, column 100 and x 90, x becomes 79 and the left edge goes from 10 to 21.
    r_.x = static_cast<std::uint16_t>(std::min<int>(r_.x, width_ - 1));
    r_.y = static_cast<std::uint16_t>(std::min<int>(r_.y, height_ - 1));
    draw_all();
    WSETXY(r_.window, r_.x, r_.y);
    WACTIVE(r_.window);
    for (;;) {
      if (r_.before_key) r_.before_key(&r_);
      int key = static_cast<int>(MGETKEY(0));
      if (r_.key_filter) {
        key = r_.key_filter(key);
        // A filter returning 0 has swallowed the key; before_key runs again before the next one is
        // read.
        if (key == 0) continue;
      }
      const std::uint16_t code = static_cast<std::uint16_t>(key & 0xFFFF);
      if (code == MKEY_ESC) break;
      // The view and the line count are taken before the key acts, so comparing them afterwards
      // tells how much to redraw. Scrolling or a line added or removed moves other rows and needs
      // all of them; any other change stays within the cursor's own line.
      const int top = view_top(), left = view_left();
      const std::size_t lines = line_count();
      changed_ = false;
      act(code);
      if (top != view_top() || left != view_left() || lines != line_count()) {
        draw_all();
      } else if (changed_) {
        draw_row(r_.y);
      }
      // Drawing leaves the window's output position at the end of the last row drawn, so it is put
      // back to the cursor after each key.
      WSETXY(r_.window, r_.x, r_.y);
    }
  }

 private:
  int view_top() const { return r_.line - r_.y; }
  int view_left() const { return r_.column - r_.x; }
  char at(std::size_t i) const { return r_.text[i]; }
  bool line_end_at(std::size_t i) const {
    // Only the pair counts as a line end. A lone CR or LF is an ordinary character one column
    // wide.
    return i + 1 < length_ && at(i) == '\r' && at(i + 1) == '\n';
  }
  // Columns from `column` to the next tab stop, from 1 to tab_width. With tab_width 8, column 5
  // gives 3 and column 8 gives 8. A tab_width below 1 is refused in edit_text, since it is the
  // divisor here.
  int tab_span(int column) const { return r_.tab_width - column % r_.tab_width; }
  int span(std::size_t i, int column) const { return at(i) == '\t' ? tab_span(column) : 1; }

  // Offset of the start of line n; the text's end when it has fewer lines.
  std::size_t line_start(int n) const {
    std::size_t i = 0;
    for (int line = 0; line < n && i < length_; ++line) {
      const std::size_t end = line_end(i);
      i = end < length_ ? end + 2 : length_;
    }
    return i;
  }
  // Offset of the CR LF (or the text's end) of the line starting at `start`.
  std::size_t line_end(std::size_t start) const {
    std::size_t i = start;
    while (i < length_ && !line_end_at(i)) ++i;
    return i;
  }
  std::size_t line_count() const {
    // Line ends plus one: an empty text has one line, and a text ending in CR LF has an empty last
    // line.
    std::size_t count = 1;
    for (std::size_t i = 0; i + 1 < length_; ++i)
      if (line_end_at(i)) ++count;
    return count;
  }
  int last_line() const {
    return static_cast<int>(std::min<std::size_t>(line_count() - 1, kMaxPosition));
  }
  bool has_line_end(int line) const { return line_end(line_start(line)) < length_; }

  // Display column at which offset `target` of the line starting at `start` begins.
  int column_of(std::size_t start, std::size_t target) const {
    int column = 0;
    // A tab's width depends on where it starts, so columns can only be counted from the start of
    // the line, never from the middle.
    for (std::size_t i = start; i < target; ++i) column += span(i, column);
    return column;
  }
  Spot spot(int column) const {
    const std::size_t start = line_start(r_.line), end = line_end(start);
    Spot s{start, 0};
    // A character is passed only when it ends at or before the column. For "a\tb" with tab_width
    // 8, column 3 lies inside the tab and gives offset 1, actual 1; column 8 gives offset 2,
    // actual 8; column 20 is beyond the end and gives offset 3, actual 9.
    while (s.offset < end && s.actual + span(s.offset, s.actual) <= column) {
      s.actual += span(s.offset, s.actual);
      ++s.offset;
    }
    return s;
  }
  Spot cursor() const { return spot(r_.column); }
  bool at_line_end(std::size_t offset) const { return offset >= length_ || line_end_at(offset); }

  // ---- Changes of the text ----------------------------------------------------------------

  bool room_for(std::size_t n) const { return length_ + n <= r_.size - 1; }
  void insert_bytes(std::size_t at_offset, const char* bytes, std::size_t n) {
    // The extra byte moved is the terminating zero, so the text stays terminated; delete_bytes
    // does the same.
    std::memmove(r_.text + at_offset + n, r_.text + at_offset, length_ - at_offset + 1);
    std::memcpy(r_.text + at_offset, bytes, n);
    length_ += n;
    mark_changed();
  }
  void delete_bytes(std::size_t at_offset, std::size_t n) {
    std::memmove(r_.text + at_offset, r_.text + at_offset + n, length_ - at_offset - n + 1);
    length_ -= n;
    mark_changed();
  }
  void mark_changed() {
    // The record's flag is set but never cleared by the editor, while changed_ starts afresh with
    // each key.
    r_.modified = 1;
    changed_ = true;
  }
  // Blanks before the cursor's spot so the text reaches its column: the count (0 when none).
  int gap() const {
    const Spot s = cursor();
    // Also above 0 inside a tab: at column 3 of "a\tb" with tab_width 8 it is 2, and blanks put
    // before the tab make the new text start at column 3.
    return r_.column - s.actual;
  }
  // Inserts `bytes` at the cursor after filling the gap, all or nothing; the insertion offset.
  bool insert_at_cursor(const std::string& bytes, std::size_t& where) {
    const int blanks = gap();
    // Blanks and bytes are checked together, so a full buffer is not left with the blanks alone.
    if (!room_for(blanks + bytes.size())) return false;
    const std::size_t offset = cursor().offset;
    std::string all(static_cast<std::size_t>(blanks), ' ');
    all += bytes;
    if (!all.empty()) insert_bytes(offset, all.data(), all.size());
    where = offset + blanks;
    return true;
  }
  void cut(std::size_t from, std::size_t to, int kind) {
    // The new piece is allocated before the old one is freed, so when memory runs out both the
    // text and the earlier cut stay as they were. cut_text is released with free, so whatever the
    // record holds there must come from malloc or be null.
    char* piece = static_cast<char*>(std::malloc(to - from + 1));
    if (piece == nullptr) return;
    std::memcpy(piece, r_.text + from, to - from);
    piece[to - from] = '\0';
    std::free(r_.cut_text);
    r_.cut_text = piece;
    r_.cut_kind = static_cast<std::uint16_t>(kind);
    if (to > from) delete_bytes(from, to - from);
  }

  // ---- Cursor moves -----------------------------------------------------------------------

  void move_right(int d, bool tab = false) {
    if (r_.column + d > kMaxPosition) return;
    // When the step does not fit, x stays and only the column advances, which scrolls the view by
    // d. A typed tab must land before the last window column to count as fitting; other moves may
    // land on it.
    const bool fits = tab ? r_.x + d < width_ - 1 : r_.x + d <= width_ - 1;
    if (fits) r_.x = static_cast<std::uint16_t>(r_.x + d);
    r_.column = static_cast<std::uint16_t>(r_.column + d);
  }
  void move_left(int d) {
    // Past the left edge x stops at 0 and the view scrolls: x 3, column 50 and d 10 give x 0,
    // column 40, and the left edge goes from 47 to 40. d must not exceed the column.
    r_.x = static_cast<std::uint16_t>(r_.x >= d ? r_.x - d : 0);
    r_.column = static_cast<std::uint16_t>(r_.column - d);
  }
  // Back to `column` across the window's left edge as a join or End does.
  void jump_back_to(int column) {
    const int d = r_.column - column;
    if (r_.x >= d) {
      r_.x = static_cast<std::uint16_t>(r_.x - d);
    } else {
      // The target is left of the view. If it fits in an unscrolled window the view returns to
      // column 0; otherwise the target is put in the middle. With width 80, target 50 gives x 50
      // and target 100 gives x 40.
      r_.x = static_cast<std::uint16_t>(column < width_ ? column : width_ / 2);
    }
    r_.column = static_cast<std::uint16_t>(column);
  }
  void line_up() {
    // On the top row y stays and the view scrolls up one line. Callers make sure that line is
    // above 0.
    if (r_.y > 0) --r_.y;
    --r_.line;
  }
  void line_down() {
    if (r_.y < height_ - 1) ++r_.y;
    ++r_.line;
  }
  // After vertical moves and line cuts: out of a tab's middle, and on the last line out of
  // virtual space.
  void settle_column() {
    // Column 12 on a line "abc" is kept on the way to other lines, but becomes 3 if that is the
    // last line. Column 3 inside the tab of "a\tb" becomes 1 on any line.
    const Spot s = cursor();
    const bool virtual_space = at_line_end(s.offset) && s.actual < r_.column;
    if (virtual_space ? r_.line == last_line() : s.actual < r_.column)
      move_left(r_.column - s.actual);
  }

  // ---- Keys -------------------------------------------------------------------------------

  void act(std::uint16_t code) {
    switch (code) {
      case MKEY_LEFT:
        key_left();
        break;
      case MKEY_RIGHT:
        key_right();
        break;
      case MKEY_UP:
        if (r_.line > 0) line_up();
        settle_column();
        break;
      case MKEY_DOWN:
        // A line end on this line means that another line follows, even an empty one.
        if (r_.line < kMaxPosition && has_line_end(r_.line)) line_down();
        settle_column();
        break;
      case MKEY_HOME:
        move_left(r_.column);
        break;
      case MKEY_END:
        key_end();
        break;
      case MKEY_PGUP:
        key_page_up();
        break;
      case MKEY_PGDN:
        key_page_down();
        break;
      case MKEY_CTRL_HOME:
        // Line and y drop by the same amount, so the cursor goes to the window's top row without
        // scrolling.
        r_.line = static_cast<std::uint16_t>(r_.line - r_.y);
        r_.y = 0;
        settle_column();
        break;
      case MKEY_CTRL_END: {
        if (at_text_end()) break;
        // The smaller of the rows left below the cursor and the lines left in the text, so this
        // key does not scroll either.
        const int n = std::min(height_ - 1 - r_.y, last_line() - r_.line);
        if (n > 0) {
          r_.line = static_cast<std::uint16_t>(r_.line + n);
          r_.y = static_cast<std::uint16_t>(r_.y + n);
        }
        settle_column();
        break;
      }
      case MKEY_CTRL_PGUP:
        r_.column = r_.line = r_.x = r_.y = 0;
        break;
      case MKEY_CTRL_PGDN: {
        const int n = last_line() - r_.line;
        r_.line = static_cast<std::uint16_t>(last_line());
        // The view stays if the last line is already in the window; otherwise that line lands on
        // the bottom row.
        r_.y = static_cast<std::uint16_t>(std::min(r_.y + n, height_ - 1));
        r_.column = r_.x = 0;
        break;
      }
      case MKEY_CTRL_LEFT:
        key_word_left();
        break;
      case MKEY_CTRL_RIGHT:
        key_word_right();
        break;
      case MKEY_ENTER:
      case MKEY_KEYPAD_ENTER:
        key_enter();
        break;
      case MKEY_TAB:
        key_tab();
        break;
      case MKEY_BACKSPACE:
        key_backspace();
        break;
      case MKEY_DEL:
        key_delete();
        break;
      case MKEY_INS:
        r_.insert = r_.insert ? 0 : 1;
        if (r_.insert)
          WSETCURSOR(r_.window, 14, 15);
        else
          WSETCURSOR(r_.window, 0, 15);
        break;
      case MKEY_CTRL_BACKSPACE:
        key_cut_word_before();
        break;
      case MKEY_CTRL('T'):
        key_cut_word_after();
        break;
      case MKEY_CTRL('K'): {
        const Spot s = cursor();
        const std::size_t end = line_end(line_start(r_.line));
        // With nothing right of the cursor the earlier cut is kept.
        if (s.offset < end) cut(s.offset, end, kCutRest);
        settle_column();
        break;
      }
      case MKEY_CTRL('Y'):
        key_cut_line();
        break;
      case MKEY_CTRL('U'):
        key_paste();
        break;
      default:
        // The text is bytes of the display code page: a Unicode key has none.
        if (!MKEY_IS_UNICODE(code) && (code & 0xFF) >= 0x20)
          type_character(static_cast<char>(code & 0xFF));
        break;
    }
  }

  bool at_text_end() const { return cursor().offset >= length_; }

  void key_left() {
    if (r_.column == 0) return;
    const Spot s = cursor();
    const std::size_t start = line_start(r_.line);
    // Standing just after a tab, the cursor jumps to where the tab starts: from column 8 to 1 in
    // "a\tb" with tab_width 8. Elsewhere, virtual space included, it goes one column.
    if (s.actual == r_.column && s.offset > start && at(s.offset - 1) == '\t') {
      move_left(r_.column - column_of(start, s.offset - 1));
    } else {
      move_left(1);
    }
  }
  void key_right() {
    const Spot s = cursor();
    const bool on_tab = !at_line_end(s.offset) && at(s.offset) == '\t';
    // The span is counted from the cursor's column, not the tab's start, so from inside a tab it
    // still ends at the next stop. Past the line's end the cursor steps into virtual space.
    move_right(on_tab ? tab_span(r_.column) : 1);
  }
  void key_end() {
    const std::size_t start = line_start(r_.line);
    const int end = column_of(start, line_end(start));
    if (r_.column > end) {
      jump_back_to(end);
    } else if (r_.column < end) {
      const int d = end - r_.column;
      r_.x = static_cast<std::uint16_t>(std::min(r_.x + d, width_ - 1));
      r_.column = static_cast<std::uint16_t>(end);
    }
  }
  void key_page_up() {
    if (r_.line == 0 && r_.column == 0) return;
    r_.line = static_cast<std::uint16_t>(std::max(0, r_.line - height_));
    r_.y = std::min(r_.y, r_.line);
    settle_column();
  }
  void key_page_down() {
    if (at_text_end()) return;
    const int n = std::min(height_, last_line() - r_.line);
    r_.line = static_cast<std::uint16_t>(r_.line + n);
    // A full page leaves y alone and scrolls the view. Near the end a short step moves the cursor
    // down instead if it fits: y 4 with 3 lines left becomes 7.
    if (r_.y + n < height_) r_.y = static_cast<std::uint16_t>(r_.y + n);
    settle_column();
  }
  void key_word_left() {
    const Spot s = cursor();
    const std::size_t start = line_start(r_.line);
    std::size_t i = std::min(s.offset, line_end(start));
    // Nothing before the cursor on this line; the word keys do not cross line ends. Otherwise
    // separators are skipped first, then letters, so in "foo, bar" offset 5 leads to offset 0.
    if (i == start) return;
    while (i > start && !is_letter(static_cast<unsigned char>(at(i - 1)))) --i;
    while (i > start && is_letter(static_cast<unsigned char>(at(i - 1)))) --i;
    move_left(r_.column - column_of(start, i));
  }
  void key_word_right() {
    const Spot s = cursor();
    const std::size_t start = line_start(r_.line), end = line_end(start);
    std::size_t i = s.offset;
    if (i >= end) return;
    while (i < end && !is_letter(static_cast<unsigned char>(at(i)))) ++i;
    while (i < end && is_letter(static_cast<unsigned char>(at(i)))) ++i;
    // The cursor lands after the word, not at the start of the next: in "foo, bar" offset 3 leads
    // to offset 8.
    const int target = column_of(start, i);
    if (target > r_.column) move_right(target - r_.column);
  }
  void key_enter() {
    if (r_.line >= kMaxPosition || !room_for(2)) return;
    const Spot s = cursor();
    // The break goes in at the character's offset without filling the gap, so Enter beyond a
    // line's end adds no trailing blanks.
    insert_bytes(s.offset, "\r\n", 2);
    r_.column = r_.x = 0;
    line_down();
  }
  void key_tab() {
    const Spot s = cursor();
    // No tab is put in from virtual space or from inside another tab.
    if (s.actual != r_.column || r_.column + tab_span(r_.column) > kMaxPosition) return;
    // At a line's end a tab is inserted even when overwriting; otherwise it would replace the CR
    // or the terminating zero.
    if (r_.insert || at_line_end(s.offset)) {
      if (!room_for(1)) return;
      insert_bytes(s.offset, "\t", 1);
    } else {
      r_.text[s.offset] = '\t';
      mark_changed();
    }
    move_right(tab_span(r_.column), true);
  }
  void key_backspace() {
    const Spot s = cursor();
    if (s.actual != r_.column || s.offset == 0) return;
    const std::size_t start = line_start(r_.line);
    // At a line's start the CR LF before it goes, and the cursor lands where the previous line
    // ended. Offset 0 was refused above, so there is a previous line.
    if (s.offset == start) {
      const std::size_t previous = line_start(r_.line - 1);
      const int join = column_of(previous, start - 2);
      delete_bytes(start - 2, 2);
      line_up();
      r_.column = static_cast<std::uint16_t>(join);
      r_.x = static_cast<std::uint16_t>(join < width_ ? join : width_ / 2);
      return;
    }
    // Deleting a tab moves the cursor back over its whole span, not one column.
    const int d = r_.column - column_of(start, s.offset - 1);
    delete_bytes(s.offset - 1, 1);
    move_left(d);
  }
  void key_delete() {
    if (at_text_end()) return;
    std::size_t where = 0;
    // Inserting nothing still fills the gap, so a line joined from beyond the end lands at the
    // cursor: "ab" at column 5 followed by "cd" becomes "ab   cd". Without room for the blanks
    // nothing is deleted.
    if (!insert_at_cursor("", where)) return;
    delete_bytes(where, line_end_at(where) ? 2 : 1);
  }
  void key_cut_word_before() {
    const Spot s = cursor();
    const std::size_t start = line_start(r_.line);
    const std::size_t to = std::min(s.offset, line_end(start));
    std::size_t i = to;
    if (i == start) return;
    while (i > start && !is_letter(static_cast<unsigned char>(at(i - 1)))) --i;
    while (i > start && is_letter(static_cast<unsigned char>(at(i - 1)))) --i;
    const int column = column_of(start, i);
    cut(i, to, kCutWordBefore);
    move_left(r_.column - column);
  }
  void key_cut_word_after() {
    const Spot s = cursor();
    const std::size_t end = line_end(line_start(r_.line));
    std::size_t i = s.offset;
    if (i >= end) return;
    while (i < end && !is_letter(static_cast<unsigned char>(at(i)))) ++i;
    while (i < end && is_letter(static_cast<unsigned char>(at(i)))) ++i;
    cut(s.offset, i, kCutWordAfter);
  }
  void key_cut_line() {
    const std::size_t start = line_start(r_.line), end = line_end(start);
    // The line end goes with the line, so the following line moves up under the cursor. The last
    // line has none and stays behind empty.
    cut(start, end < length_ ? end + 2 : end, kCutLine);
    settle_column();
  }
  void key_paste() {
    if (r_.cut_text == nullptr) return;
    // A copy, so the cut buffer keeps its content and can be pasted again.
    std::string piece = r_.cut_text;
    if (r_.cut_kind == kCutLine) {
      // A cut last line has no line end of its own.
      if (piece.size() < 2 || piece.compare(piece.size() - 2, 2, "\r\n") != 0) piece += "\r\n";
      if (!room_for(piece.size())) return;
      // The line goes in above the current one, whatever the column; the line number stays, so the
      // cursor is then on the pasted line.
      insert_bytes(line_start(r_.line), piece.data(), piece.size());
    } else {
      std::size_t where = 0;
      insert_at_cursor(piece, where);
    }
    settle_column();
  }
  void type_character(char c) {
    if (r_.column >= kMaxPosition) return;
    const Spot s = cursor();
    std::size_t where = 0;
    // Overwriting needs a character that starts exactly at the cursor. At a line's end, beyond it
    // or inside a tab the character is inserted, with blanks for the gap.
    if (r_.insert || at_line_end(s.offset) || s.actual != r_.column) {
      if (!insert_at_cursor(std::string(1, c), where)) return;
    } else {
      r_.text[s.offset] = c;
      mark_changed();
    }
    move_right(1);
  }

  // ---- Showing ----------------------------------------------------------------------------

  void draw_row(int row) {
    // Starts as blanks, so short lines and rows below the text's end wipe what was there before.
    std::string shown(static_cast<std::size_t>(width_), ' ');
    const int line = view_top() + row;
    if (line < static_cast<int>(line_count())) {
      const std::size_t start = line_start(line), end = line_end(start);
      const int left = view_left();
      int column = 0;
      // Columns are counted from the line's start, even for parts left of the view, because tab
      // widths depend on them. A tab cut by the left edge shows only its visible blanks: over
      // columns 8 to 15 with left 10, six of them.
      for (std::size_t i = start; i < end && column < left + width_; ++i) {
        const int w = span(i, column);
        for (int k = 0; k < w; ++k, ++column) {
          if (column >= left && column < left + width_)
            shown[static_cast<std::size_t>(column - left)] = at(i) == '\t' ? ' ' : at(i);
        }
      }
    }
    // Byte for byte as glyphs, the last column apart so the window never scrolls.
    const char last[2] = {shown.back(), '\0'};
    shown.pop_back();
    WSETXY(r_.window, 0, row);
    WPUTSTR(r_.window, shown.c_str());
    WSETXY(r_.window, width_ - 1, row);
    WPUTCH(r_.window, static_cast<unsigned char>(last[0]));
  }
  void draw_all() {
    WHIDECURSOR(r_.window);
    for (int row = 0; row < height_; ++row) draw_row(row);
    WSHOWCURSOR(r_.window);
  }

  WEDITOR& r_;
  int width_ = 0;
  int height_ = 0;
  // Without the terminating zero.
  std::size_t length_ = 0;
  bool changed_ = false;
};

}  // namespace

int edit_text(WEDITOR& editor) {
  // x above column or y above line would put the view's origin below 0.
  if (editor.text == nullptr || editor.size == 0 || editor.x > editor.column ||
      editor.y > editor.line || editor.tab_width < 1)
    return -1;
  // Must come before the Editor is made: its constructor measures the text with strlen, which
  // needs a zero within the buffer.
  if (std::memchr(editor.text, '\0', editor.size) == nullptr) return -1;
  Editor run(editor);
  if (!run.usable()) return -1;
  run.run();
  // Reached when Esc ends the key loop; changes are already in the caller's buffer, as there is no
  // copy to go back to.
  return 0;
}

}  // namespace bramble

extern "C" BRAMBLE_API int WEDITTEXT(WEDITOR* editor) {
  return editor == nullptr ? -1 : bramble::edit_text(*editor);
}
