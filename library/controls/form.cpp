// Forms: the chain of forms, adding fields, enabling, radio groups, drawing and blanking.
#include "controls/form.h"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "util/charset.h"

namespace bramble {
namespace {

// Forms in the order defined; a form's number is its place here. Records stay put while other
// forms come and go, so a running form may open another.
std::vector<std::unique_ptr<Form>> forms;

// A new field at the end of the form; link names an earlier field or nothing.
FormField& append_field(Form& form, int type, int x, int y, const char* label, int link,
                        int flags) {
  FormField field;
  field.type = type;
  field.x = static_cast<std::int16_t>(x);
  field.y = static_cast<std::int16_t>(y);
  if (label) field.label = label;
  const int index = static_cast<int>(form.fields.size());
  const int linked = static_cast<std::int16_t>(link);
  // Only an index below the new field's own is kept; anything else becomes -1. Links therefore
  // cannot form a cycle, which the chain walks in field_enabled and redraw_dependents need in
  // order to end.
  field.link = linked >= 0 && linked < index ? linked : -1;
  field.flags = static_cast<std::uint8_t>(flags);
  form.fields.push_back(std::move(field));
  // The reference holds only until the next field is added, since growing the vector may move its
  // elements.
  return form.fields.back();
}

int label_length(const FormField& field) {
  return static_cast<int>(field.label.size());
}

void put_at(int window, int x, int y, const std::string& text) {
  WSETXY(window, x, y);
  WPUTSTR(window, text.c_str());
}

// A text's first `width` characters, padded with blanks to exactly `width`: bytes, or the
// characters of UTF-8 text.
std::string shown_text(const char* text, int width, bool utf8) {
  std::string_view all(text ? text : "");
  std::string shown(utf8 ? utf8_prefix(all, width) : all.substr(0, width));
  // Padding counts characters in UTF-8 mode and bytes otherwise. Three characters stored in four
  // bytes at width 5 get two blanks, not one.
  shown.append(width - (utf8 ? utf8_length(shown) : shown.size()), ' ');
  return shown;
}

}  // namespace

Form* find_form(int number) {
  // This check covers all callers, so a stale or negative number comes back as nullptr and they
  // turn it into WFORM_NO_FORM.
  if (number < 0 || number >= static_cast<int>(forms.size())) return nullptr;
  return forms[number].get();
}

int define_form(int window) {
  auto form = std::unique_ptr<Form>(new (std::nothrow) Form);
  if (!form) return WFORM_NO_MEMORY;
  form->window = window;
  forms.push_back(std::move(form));
  return static_cast<int>(forms.size()) - 1;
}

int add_text_field(int number, int x, int y, const char* label, char* text,
                   const char* const* choices, int max_length, int width, WFORMVALIDATE validate,
                   int link, int flags) {
  Form* form = find_form(number);
  if (!form) return WFORM_NO_FORM;
  // Only the low 16 bits count, taken as signed: 65535 becomes -1 and is refused below.
  const int length = static_cast<std::int16_t>(max_length);
  const int columns = static_cast<std::int16_t>(width);
  if (!text || length <= 0 || columns <= 0) return WFORM_BAD_FIELD;
  // Looks at no more than length + 1 bytes, so a buffer without a terminator is refused instead of
  // being read on. With length 3, "abc" passes and "abcd" gives 4 and fails. The caller's buffer
  // needs max_length + 1 bytes.
  if (strnlen(text, length + 1) > static_cast<std::size_t>(length)) return WFORM_BAD_FIELD;
  if (choices) {
    // Picking a choice copies it into the buffer, which holds max_length bytes of text.
    if (!choices[0]) return WFORM_BAD_FIELD;
    // The list ends at a null pointer, and one choice that is too long refuses the whole field
    // before anything is added to the form.
    for (const char* const* choice = choices; *choice; ++choice) {
      if (strnlen(*choice, length + 1) > static_cast<std::size_t>(length)) return WFORM_BAD_FIELD;
    }
  }
  try {
    // Appending is the only step here that can throw. The assignments after it cannot, so running
    // out of memory never leaves a half-filled field in the form.
    FormField& field = append_field(*form, kTextField, x, y, label, link, flags);
    field.text = text;
    field.choices = choices;
    field.max_length = length;
    field.width = columns;
    field.validate = validate;
    return static_cast<int>(form->fields.size()) - 1;
  } catch (const std::bad_alloc&) {
    return WFORM_NO_MEMORY;
  }
}

int add_flag_field(int number, int type, int x, int y, const char* label, std::uint16_t* value,
                   WFORMACTION action, int link, int flags) {
  Form* form = find_form(number);
  if (!form) return WFORM_NO_FORM;
  // A push button is drawn as its label alone, so it must have one; the other kinds still show a
  // mark. The null check on value lets later code dereference it freely.
  if (!value || (type == kPushButton && !label)) return WFORM_BAD_FIELD;
  try {
    FormField& field = append_field(*form, type, x, y, label, link, flags);
    // The form keeps the caller's pointer and reads and writes through it, so the variable must
    // outlive the form.
    field.value = value;
    field.action = action;
    return static_cast<int>(form->fields.size()) - 1;
  } catch (const std::bad_alloc&) {
    return WFORM_NO_MEMORY;
  }
}

int add_number_field(int number, int x, int y, const char* label, std::uint16_t* value, int max,
                     int link, int flags) {
  Form* form = find_form(number);
  if (!form) return WFORM_NO_FORM;
  if (!value) return WFORM_BAD_FIELD;
  try {
    FormField& field = append_field(*form, kNumberField, x, y, label, link, flags);
    field.value = value;
    // Reduced to 16 bits, so 65536 becomes 0. The current value is not checked against it;
    // number_text shows stars for one that is too large.
    field.max = static_cast<std::uint16_t>(max);
    return static_cast<int>(form->fields.size()) - 1;
  } catch (const std::bad_alloc&) {
    return WFORM_NO_MEMORY;
  }
}

int set_form_callbacks(int number, WFORMFIELDFUNC on_enter, WFORMFIELDFUNC on_leave,
                       WFORMKEYFILTER key_filter) {
  Form* form = find_form(number);
  if (!form) return WFORM_NO_FORM;
  // All three are replaced together, and null is accepted for each because the run loop tests them
  // before calling.
  form->on_enter = on_enter;
  form->on_leave = on_leave;
  form->key_filter = key_filter;
  return 0;
}

// This is the condition links test: a text counts as on when it is not empty, any other kind when
// its value is not zero.
bool field_on(const FormField& field) {
  if (field.type == kTextField) return field.text && field.text[0] != '\0';
  return field.value && *field.value != 0;
}

bool field_enabled(const Form& form, int index) {
  // Links point to earlier fields only, so this walk always ends.
  const FormField* field = &form.fields[index];
  for (;;) {
    if (field->flags & WFORM_DISABLED) return false;
    if (field->link < 0) return true;
    const FormField& linked = form.fields[field->link];
    // Without WFORM_INVERT the linked field must be on, with it off. The walk then goes on from
    // the linked field, so a field is enabled only if its whole chain is: a box linked to a
    // disabled box is disabled too.
    if (field_on(linked) == static_cast<bool>(field->flags & WFORM_INVERT)) return false;
    field = &linked;
  }
}

// Groups are formed by adjacency alone. For radio, radio, check box, radio, index 1 belongs to
// 0..1 and index 3 stands by itself, so two separate radio groups need a field of another kind
// between them.
int group_first(const Form& form, int index) {
  const int type = form.fields[index].type;
  while (index > 0 && form.fields[index - 1].type == type) --index;
  return index;
}

int group_last(const Form& form, int index) {
  const int type = form.fields[index].type;
  const int last = static_cast<int>(form.fields.size()) - 1;
  while (index < last && form.fields[index + 1].type == type) ++index;
  return index;
}

int number_width(const FormField& field) {
  int digits = 1;
  // A max of 250 is divided to 25 and then 2, giving 3 digits; a max of 0 still gives 1.
  for (unsigned max = field.max; max >= 10; max /= 10) ++digits;
  return digits;
}

int value_column(const FormField& field) {
  // The value follows the label directly, so any gap between them has to be part of the label.
  return field.x + label_length(field);
}

int extent_end(const FormField& field) {
  switch (field.type) {
    case kTextField:
      return value_column(field) + field.width;
    case kCheckBox:
    case kRadioButton:
      // The 4 is the width of the mark and its blank, as in "[x] ", which draw_field puts before
      // the label.
      return field.x + 4 + label_length(field);
    case kNumberField:
      return value_column(field) + number_width(field);
    default:
      return value_column(field);
  }
}

void settle_groups(Form& form) {
  const int count = static_cast<int>(form.fields.size());
  // Goes front to back. As links point backwards, a link into an earlier group is judged by values
  // already settled.
  for (int first = 0; first < count; first = group_last(form, first) + 1) {
    const int type = form.fields[first].type;
    if (type != kRadioButton && type != kPushButton) continue;
    const int last = group_last(form, first);
    bool have_set = false;
    for (int i = first; i <= last; ++i) {
      std::uint16_t& value = *form.fields[i].value;
      // The first set member wins: 0, 1, 1 becomes 0, 1, 0. This writes to the caller's variables.
      if (value != 0 && have_set) value = 0;
      if (value != 0) have_set = true;
    }
    // A button group may have no chosen button; a radio group always has one if it can.
    if (have_set || type != kRadioButton) continue;
    for (int i = first; i <= last; ++i) {
      // The first enabled radio is chosen; when the whole group is disabled, none is set.
      if (field_enabled(form, i)) {
        *form.fields[i].value = 1;
        break;
      }
    }
  }
}

std::string number_text(const FormField& field, std::uint16_t value) {
  const int width = number_width(field);
  // The early return also keeps the padding below from going negative. With max 250, 7 gives "007"
  // and 300 gives "***".
  if (value > field.max) return std::string(width, '*');
  std::string digits = std::to_string(value);
  return std::string(width - digits.size(), '0') + digits;
}

void draw_field(const Form& form, int index) {
  const FormField& field = form.fields[index];
  const int window = form.window;
  const bool enabled = field_enabled(form, index);
  const int label_colour = enabled ? kFormLabelColour : kFormDisabledColour;
  const int value_colour = enabled ? kFormValueColour : kFormDisabledColour;
  WSETCURCOLOR(window, label_colour);
  switch (field.type) {
    case kTextField:
      put_at(window, field.x, field.y, field.label);
      WSETCURCOLOR(window, value_colour);
      // The flag affects the value only; the label is written as plain bytes either way.
      if (field.flags & WFORM_UTF8) {
        WSETXY(window, value_column(field), field.y);
        WPUTSTRU8(window, shown_text(field.text, field.width, true).c_str());
      } else {
        put_at(window, value_column(field), field.y, shown_text(field.text, field.width, false));
      }
      break;
    case kCheckBox:
      put_at(window, field.x, field.y, (field_on(field) ? "[x] " : "[ ] ") + field.label);
      break;
    case kRadioButton:
      put_at(window, field.x, field.y, (field_on(field) ? "(*) " : "( ) ") + field.label);
      break;
    case kNumberField:
      put_at(window, field.x, field.y, field.label);
      WSETCURCOLOR(window, value_colour);
      put_at(window, value_column(field), field.y, number_text(field, *field.value));
      break;
    case kPushButton:
      put_at(window, field.x, field.y, field.label);
      break;
  }
  // Each call leaves the label colour current, so a caller that draws values afterwards must set
  // its own colour again.
  WSETCURCOLOR(window, kFormLabelColour);
}

void redraw_dependents(const Form& form, int index) {
  const int count = static_cast<int>(form.fields.size());
  // Starts after index because a dependent always comes later. With field 1 linked to 0 and field
  // 2 to 1, index 0 redraws both: field 2's link steps from 1 to 0. A chain that passes below
  // index is not a dependent.
  for (int i = index + 1; i < count; ++i) {
    int link = form.fields[i].link;
    while (link > index) link = form.fields[link].link;
    if (link == index) draw_field(form, i);
  }
}

int show_form(int number) {
  Form* form = find_form(number);
  if (!form) return WFORM_NO_FORM;
  paint_form(*form);
  return 0;
}

void paint_form(Form& form) {
  const int window = form.window;
  settle_groups(form);
  // Drawing moves the output position; the cursor goes back where it was.
  int x = 0;
  int y = 0;
  WGETXY(window, &x, &y);
  const int status = WGETSTATUS(window);
  // A negative status counts as a hidden cursor, so it is not switched on at the end.
  const bool cursor_was_shown = status >= 0 && !(status & 0x02);
  WHIDECURSOR(window);
  // Set here so that hide_form accepts the form, whether it was drawn by show_form or by a run.
  form.shown = true;
  for (int i = 0; i < static_cast<int>(form.fields.size()); ++i) draw_field(form, i);
  WSETXY(window, x, y);
  if (cursor_was_shown) WSHOWCURSOR(window);
}

int hide_form(int number) {
  Form* form = find_form(number);
  if (!form) return WFORM_NO_FORM;
  if (!form->shown) return WFORM_NOT_SHOWN;
  form->shown = false;
  WSETCURCOLOR(form->window, kFormLabelColour);
  for (const FormField& field : form->fields) {
    // Blanks overwrite the label and value area; what the window held before the form was drawn
    // does not come back.
    put_at(form->window, field.x, field.y, std::string(extent_end(field) - field.x, ' '));
  }
  return 0;
}

int release_form(int number, int leave_shown) {
  Form* form = find_form(number);
  if (!form) return WFORM_NO_FORM;
  // Hiding looks the form up by number, so it has to come before the erase. Its result is ignored,
  // since a form that is not shown is released all the same.
  if (static_cast<std::int16_t>(leave_shown) == 0) hide_form(number);
  // Later forms move down one place: after form 1 of 0, 1, 2 is released, the former form 2
  // answers to number 1.
  forms.erase(forms.begin() + number);
  return 0;
}

}  // namespace bramble
