// Text fields of a running form: the line editor, and the choice field picked with Up and Down.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/form.h"
#include "controls/form_run.h"
#include "util/charset.h"

namespace bramble {
namespace {

// A typed character: a byte of the display code page, or a Unicode character the code page
// does not hold.
struct Typed {
  int byte = -1;         // the byte, or -1
  char32_t unicode = 0;  // the character of a Unicode key, or 0
};

// What a key types. A key of the keypad (0xE0 above its character, as keypad '/') types its
// character; control codes and other keys type nothing.
Typed typed_character(std::uint32_t key) {
  if (MKEY_IS_UNICODE(key)) return {-1, MKEY_UNICODE_CHAR(key)};
  std::uint16_t code = MKEY_LOW(key);
  if ((code >> 8) == 0xE0) code &= 0xFF;
  if (code >= 0x20 && code <= 0xFF && code != 0x7F) return {code, 0};
  return {};
}

// A byte a field in the display code page stores: printable ASCII and the printable letters
// of code page 866.
bool code_page_field_takes(int byte) {
  return (byte >= 0x20 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xAF) ||
         (byte >= 0xE0 && byte <= 0xF9);
}

// The line editor counts positions in characters: bytes of the display code page, or in a
// WFORM_UTF8 field the characters of its UTF-8 text (a byte that begins none is one character,
// kept as it is). max_length always counts bytes. A UTF-8 field takes every character typed;
// a field in the display code page takes its printable letters, and for a character the code
// page does not hold it shows "Not in code page 437: Ж" below the field until the next key.
class LineEditor {
 public:
  LineEditor(FormRun& run, int index)
      : run_(run),
        form_(run.form),
        field_(run.form.fields[index]),
        index_(index),
        text_(field_.text),
        max_length_(field_.max_length),
        width_(field_.width),
        column_(value_column(field_)),
        utf8_((field_.flags & WFORM_UTF8) != 0),
        cursor_(form_.window) {}

  int run();

 private:
  int bytes() const { return static_cast<int>(strnlen(text_, max_length_)); }
  std::string_view view() const { return std::string_view(text_, bytes()); }
  int length() const { return utf8_ ? static_cast<int>(utf8_length(view())) : bytes(); }
  // The byte offset where character `index` begins (the end for index >= length()).
  int offset(int index) const {
    return utf8_ ? static_cast<int>(utf8_prefix(view(), index).size()) : std::min(index, bytes());
  }
  // Replaces `count` bytes at byte `at` with `with`; false when the text would not fit.
  bool splice(int at, int count, std::string_view with);
  // With max_length equal to width a full text keeps the cursor on its last character, so the
  // field never scrolls.
  void keep_in_field() {
    if (max_length_ == width_ && length() == width_ && position_ > width_ - 1) {
      position_ = width_ - 1;
    }
    column_in_field_ = std::clamp(column_in_field_, 0, std::min(position_, width_ - 1));
  }
  void show();
  void end_fresh() {
    if (!fresh_) return;
    fresh_ = false;
    show();
  }
  void erase_fresh() {
    if (!fresh_) return;
    fresh_ = false;
    std::memset(text_, 0, max_length_ + 1);
    position_ = 0;
    column_in_field_ = 0;
  }
  // The validation result n puts the cursor on character n - 1, inside the text and the field.
  void reject(int n) {
    position_ = std::clamp(n - 1, 0, length());
    keep_in_field();
    column_in_field_ = position_ < width_ ? position_ : width_ / 2;
    fresh_ = false;
    show();
  }
  void act(std::uint32_t key);
  // Stores a typed character: bytes of `typed` (UTF-8 in a UTF-8 field).
  void store(std::string_view typed);
  void refuse(char32_t c);
  void close_notice() {
    if (notice_ == 0) return;
    WRELEASE(notice_);
    notice_ = 0;
  }

  FormRun& run_;
  const Form& form_;
  const FormField& field_;
  int index_;
  char* text_;
  int max_length_;
  int width_;
  int column_;  // window column where the value starts
  bool utf8_;
  SavedCursor cursor_;
  int position_ = 0;
  int column_in_field_ = 0;
  bool insert_ = true;
  bool fresh_ = true;
  int notice_ = 0;  // the window saying a typed character cannot be held, or 0
};

bool LineEditor::splice(int at, int count, std::string_view with) {
  const int total = bytes();
  const int grown = total - count + static_cast<int>(with.size());
  if (grown > max_length_) return false;
  std::memmove(text_ + at + with.size(), text_ + at + count, total - at - count + 1);
  if (!with.empty()) std::memcpy(text_ + at, with.data(), with.size());
  return true;
}

void LineEditor::show() {
  const int window = form_.window;
  WHIDECURSOR(window);
  const int first = position_ - column_in_field_;
  const int shown_end = std::min(length(), first + width_);
  const int start = offset(first);
  std::string visible(text_ + start, std::max(0, offset(shown_end) - start));
  const int characters = std::max(0, shown_end - first);
  const std::size_t text_bytes = visible.size();
  visible.append(width_ - characters, ' ');
  const auto put = utf8_ ? WPUTSTRU8 : WPUTSTR;
  WSETCURCOLOR(window, kFormValueColour);
  WSETXY(window, column_, field_.y);
  put(window, visible.c_str());
  if (fresh_) {
    WSETCURCOLOR(window, kFormHighlightColour);
    WSETXY(window, column_, field_.y);
    put(window, visible.substr(0, text_bytes).c_str());
    WSETCURCOLOR(window, kFormValueColour);
  }
  show_cursor_at(window, column_ + column_in_field_, field_.y);
}

void LineEditor::store(std::string_view typed) {
  const int at = offset(position_);
  const int replaced = insert_ ? 0 : offset(position_ + 1) - at;
  if (!splice(at, replaced, typed)) return;
  ++position_;
  column_in_field_ = std::min(column_in_field_ + 1, width_ - 1);
  if (this->length() == 1) redraw_dependents(form_, index_);
}

// A one-row window over the row below the field (above it on the form's last row), in the
// fresh text's colour, naming the character; it goes with the next key.
void LineEditor::refuse(char32_t c) {
  close_notice();
  std::string text = "Not in code page " + std::to_string(WGETCODEPAGE()) + ": ";
  append_utf8(text, c);
  const int length = static_cast<int>(utf8_length(text));
  int width = 0, height = 0;
  if (WGETSIZE(form_.window, &width, &height) != 0 || width <= 0) return;
  const int shown = std::min(length, width);
  const int x = std::clamp(column_, 0, width - shown);
  const int y = field_.y + 1 < height ? field_.y + 1 : field_.y - 1;
  if (y < 0) return;
  notice_ = WDEFINE(x, y, x + shown - 1, y, 0, 0x43, nullptr, nullptr, form_.window);
  if (notice_ == 0) return;
  WSETSCHCOLOR(notice_, 0, WGETSCHCOLOR(form_.window, kFormHighlightColour));
  WSETCURCOLOR(notice_, 0);
  WCLEAR(notice_);
  WSETXY(notice_, 0, 0);
  WPUTSTRU8(notice_, std::string(utf8_prefix(text, shown)).c_str());
  WSHOW(notice_);
  show_cursor_at(form_.window, column_ + column_in_field_, field_.y);
}

void LineEditor::act(std::uint32_t key) {
  const std::uint16_t code = MKEY_LOW(key);
  const Typed typed = typed_character(key);
  switch (code) {
    case MKEY_INS:
      insert_ = !insert_;
      WSETCURSOR(form_.window, insert_ ? kUnderlineStart : kBlockStart, kCursorEnd);
      return;
    case MKEY_HOME:
      end_fresh();
      position_ = 0;
      column_in_field_ = 0;
      break;
    case MKEY_END: {
      end_fresh();
      const int length = this->length();
      column_in_field_ = std::min(column_in_field_ + (length - position_), width_ - 1);
      position_ = length;
      break;
    }
    case MKEY_LEFT:
      end_fresh();
      if (position_ > 0) {
        --position_;
        if (column_in_field_ > 0) --column_in_field_;
      }
      break;
    case MKEY_RIGHT:
      end_fresh();
      if (position_ < length()) {
        ++position_;
        column_in_field_ = std::min(column_in_field_ + 1, width_ - 1);
        keep_in_field();
      }
      break;
    case MKEY_BACKSPACE:
    case MKEY_CTRL_BACKSPACE:
      erase_fresh();
      if (position_ > 0) {
        const int from = offset(position_ - 1);
        splice(from, offset(position_) - from, {});
        --position_;
        if (column_in_field_ > 0) --column_in_field_;
      }
      if (length() == 0) redraw_dependents(form_, index_);
      break;
    case MKEY_DEL:
      erase_fresh();
      if (position_ < length()) {
        const int from = offset(position_);
        splice(from, offset(position_ + 1) - from, {});
      }
      if (length() == 0) redraw_dependents(form_, index_);
      break;
    default: {
      std::string bytes;
      if (utf8_ && typed.unicode != 0) {
        append_utf8(bytes, typed.unicode);
      } else if (utf8_ && typed.byte >= 0x80) {
        // A byte of the display code page goes in as its character's UTF-8.
        const unsigned char byte = static_cast<unsigned char>(typed.byte);
        char32_t c = 0;
        decode_char(WGETCODEPAGE(), &byte, 1, c);
        append_utf8(bytes, c);
      } else if (typed.byte >= 0 && (utf8_ || code_page_field_takes(typed.byte))) {
        bytes.assign(1, static_cast<char>(typed.byte));
      } else if (typed.unicode != 0) {
        refuse(typed.unicode);
        return;
      } else {
        return;
      }
      erase_fresh();
      store(bytes);
      break;
    }
  }
  show();
}

int LineEditor::run() {
  // A text longer than the field takes (changed by the caller) is cut to it.
  text_[max_length_] = '\0';
  const int length = this->length();
  position_ = length;
  column_in_field_ = std::min(length, width_ - 1);
  keep_in_field();
  WSETCURSOR(form_.window, kUnderlineStart, kCursorEnd);
  show();
  int target = -1;
  for (;;) {
    FormKey key = read_form_key(run_, index_, column_in_field_);
    close_notice();
    if (key.reload) {
      position_ = 0;
      column_in_field_ = 0;
    }
    // A handled key may have repainted the form.
    if (key.reload || key.code == 0) show();
    if (key.code == 0) continue;
    if (key.ends(run_)) {
      target = key.target;
      if (run_.result == -2 || !field_.validate) break;
      const int verdict = field_.validate(text_);
      if (verdict == 0) break;
      run_.result = 0;  // the move or the acceptance is dropped
      reject(verdict);
      continue;
    }
    act(key.whole);
  }
  position_ = 0;
  column_in_field_ = 0;
  fresh_ = false;
  show();
  WSETCURCOLOR(form_.window, kFormLabelColour);
  WHIDECURSOR(form_.window);
  return target;
}

// A choice field: Up and Down pick the previous and the next choice into the buffer.
int run_choice_field(FormRun& run, int index) {
  const Form& form = run.form;
  const FormField& field = form.fields[index];
  const char* const* choices = field.choices;
  int current = 0;
  for (int i = 0; choices[i]; ++i) {
    if (std::strcmp(choices[i], field.text) == 0) {
      current = i;
      break;
    }
  }
  const int column = value_column(field);
  auto show = [&] {
    std::string shown(choices[current], strnlen(choices[current], field.width));
    shown.resize(field.width, ' ');
    WSETCURCOLOR(form.window, kFormValueColour);
    WSETXY(form.window, column, field.y);
    WPUTSTR(form.window, shown.c_str());
    show_cursor_at(form.window, column, field.y);
  };
  auto pick = [&](int choice) {
    current = choice;
    const std::size_t length = strnlen(choices[current], field.max_length);
    std::memcpy(field.text, choices[current], length);
    field.text[length] = '\0';
    redraw_dependents(form, index);
  };
  show();
  for (;;) {
    FormKey key = read_form_key(run, index, 0);
    if (key.ends(run)) {
      WSETCURCOLOR(form.window, kFormLabelColour);
      return key.target;
    }
    if (key.code == MKEY_UP) {
      pick(current > 0 ? current - 1 : 0);
    } else if (key.code == MKEY_DOWN && choices[current + 1] && choices[current + 1][0]) {
      pick(current + 1);
    }
    show();
  }
}

}  // namespace

int run_text_field(FormRun& run, int index) {
  const int target =
      run.form.fields[index].choices ? run_choice_field(run, index) : LineEditor(run, index).run();
  redraw_dependents(run.form, index);
  return target;
}

}  // namespace bramble
