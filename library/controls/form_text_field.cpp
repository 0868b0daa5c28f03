// Text fields of a running form: the line editor, and the choice field picked with Up and Down.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/form.h"
#include "controls/form_keys.h"
#include "controls/form_run.h"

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
        cursor_(form_.window) {}

  int run();

 private:
  int length() const { return static_cast<int>(strnlen(text_, max_length_)); }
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
  void store(char ch);

  FormRun& run_;
  const Form& form_;
  const FormField& field_;
  int index_;
  char* text_;
  int max_length_;
  int width_;
  int column_;  // window column where the value starts
  SavedCursor cursor_;
  int position_ = 0;
  int column_in_field_ = 0;
  bool insert_ = true;
  bool fresh_ = true;
};

void LineEditor::show() {
  const int window = form_.window;
  WHIDECURSOR(window);
  const int first = position_ - column_in_field_;
  const int length = this->length();
  std::string visible(first < length ? text_ + first : "",
                      first < length ? std::min(length - first, width_) : 0);
  const std::size_t characters = visible.size();
  visible.resize(width_, ' ');
  WSETCURCOLOR(window, kFormValueColour);
  WSETXY(window, column_, field_.y);
  WPUTSTR(window, visible.c_str());
  if (fresh_) {
    WSETCURCOLOR(window, kFormHighlightColour);
    WSETXY(window, column_, field_.y);
    WPUTSTR(window, visible.substr(0, characters).c_str());
    WSETCURCOLOR(window, kFormValueColour);
  }
  show_cursor_at(window, column_ + column_in_field_, field_.y);
}

void LineEditor::store(char ch) {
  const int length = this->length();
  if (insert_) {
    if (length >= max_length_) return;
    std::memmove(text_ + position_ + 1, text_ + position_, length - position_ + 1);
    text_[position_] = ch;
  } else if (position_ < length) {
    text_[position_] = ch;
  } else {
    if (length >= max_length_) return;
    text_[length] = ch;
    text_[length + 1] = '\0';
  }
  ++position_;
  column_in_field_ = std::min(column_in_field_ + 1, width_ - 1);
  if (this->length() == 1) redraw_dependents(form_, index_);
}

void LineEditor::act(std::uint16_t code) {
  const int character = typed_character(code);
  switch (code) {
    case kFormKeyInsert:
      insert_ = !insert_;
      WSETCURSOR(form_.window, insert_ ? kUnderlineStart : kBlockStart, kCursorEnd);
      return;
    case kFormKeyHome:
      end_fresh();
      position_ = 0;
      column_in_field_ = 0;
      break;
    case kFormKeyEnd: {
      end_fresh();
      const int length = this->length();
      column_in_field_ = std::min(column_in_field_ + (length - position_), width_ - 1);
      position_ = length;
      break;
    }
    case kFormKeyLeft:
      end_fresh();
      if (position_ > 0) {
        --position_;
        if (column_in_field_ > 0) --column_in_field_;
      }
      break;
    case kFormKeyRight:
      end_fresh();
      if (position_ < length()) {
        ++position_;
        column_in_field_ = std::min(column_in_field_ + 1, width_ - 1);
        keep_in_field();
      }
      break;
    case kFormKeyBackspace:
    case kFormKeyCtrlBackspace:
      erase_fresh();
      if (position_ > 0) {
        std::memmove(text_ + position_ - 1, text_ + position_, length() - position_ + 1);
        --position_;
        if (column_in_field_ > 0) --column_in_field_;
      }
      if (length() == 0) redraw_dependents(form_, index_);
      break;
    case kFormKeyDelete:
      erase_fresh();
      if (position_ < length()) {
        std::memmove(text_ + position_, text_ + position_ + 1, length() - position_);
      }
      if (length() == 0) redraw_dependents(form_, index_);
      break;
    default:
      if (character < 0) return;
      erase_fresh();
      store(static_cast<char>(character));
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
    if (key.code == kFormKeyUp) {
      pick(current > 0 ? current - 1 : 0);
    } else if (key.code == kFormKeyDown && choices[current + 1] && choices[current + 1][0]) {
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
