// Text fields of a running form: the line editor, and the choice field picked with Up and Down.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/form.h"
#include "controls/form_run.h"
#include "util/charset.h"

namespace bramble {
namespace {

// A byte the editor stores: printable ASCII and the printable letters of code page 866. A key
// of the keypad (0xE0 above its character, as keypad '/') types its character.
int typed_character(std::uint16_t code) {
  if ((code >> 8) == 0xE0) code &= 0xFF;
  if (code >= 0x20 && code <= 0x7E) return code;
  if (code >= 0x80 && code <= 0xAF) return code;
  if (code >= 0xE0 && code <= 0xF9) return code;
  return -1;
}

// The line editor counts positions in characters: bytes of the display code page, or in a
// WFORM_UTF8 field the characters of its UTF-8 text (a byte that begins none is one character,
// kept as it is). max_length always counts bytes.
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
  void act(std::uint16_t code);
  void store(unsigned char ch);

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

void LineEditor::store(unsigned char ch) {
  // A typed byte of the display code page goes into a UTF-8 field as its character's UTF-8.
  std::string typed(1, static_cast<char>(ch));
  if (utf8_ && ch >= 0x80) {
    char32_t c = 0;
    decode_char(WGETCODEPAGE(), &ch, 1, c);
    typed.clear();
    append_utf8(typed, c);
  }
  const int at = offset(position_);
  const int replaced = insert_ ? 0 : offset(position_ + 1) - at;
  if (!splice(at, replaced, typed)) return;
  ++position_;
  column_in_field_ = std::min(column_in_field_ + 1, width_ - 1);
  if (this->length() == 1) redraw_dependents(form_, index_);
}

void LineEditor::act(std::uint16_t code) {
  const int character = typed_character(code);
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
    default:
      if (character < 0) return;
      erase_fresh();
      store(static_cast<unsigned char>(character));
      break;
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
    act(key.code);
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
