// The form input loop: WFORMGET, reading keys, and the handlers of check boxes, radio buttons,
// numbers and push buttons.
#include <cstring>

#include "controls/form.h"
#include "controls/form_run.h"

namespace bramble {
namespace {

void put_mark(const Form& form, const FormField& field, char mark) {
  const char text[2] = {mark, '\0'};
  WSETCURCOLOR(form.window, kFormLabelColour);
  WSETXY(form.window, field.x + 1, field.y);
  WPUTSTR(form.window, text);
  // Leaves the cursor on the mark just written, one column right of field.x: a field at x 10 has
  // its mark, and now the cursor, in column 11.
  WSETXY(form.window, field.x + 1, field.y);
}

// Sets a radio or button as its group's chosen member, clearing any other, so a group never
// holds two set members however the cursor came in.
void choose_in_group(const Form& form, int index) {
  for (int i = group_first(form, index); i <= group_last(form, index); ++i) {
    std::uint16_t& value = *form.fields[i].value;
    // Members already at 0 are skipped, so only a member that really loses its setting is redrawn
    // along with its dependents.
    if (i == index || value == 0) continue;
    value = 0;
    draw_field(form, i);
    redraw_dependents(form, i);
  }
  *form.fields[index].value = 1;
}

// A group is an unbroken run of same-kind fields, so comparing indexes is enough: with radios at 4
// to 6, a target of 7 is outside.
bool same_group(const Form& form, int index, int other) {
  return other >= group_first(form, index) && other <= group_last(form, index);
}

int run_check_box(FormRun& run, int index) {
  const Form& form = run.form;
  const FormField& field = form.fields[index];
  SavedCursor cursor(form.window);
  WSETCURSOR(form.window, kUnderlineStart, kCursorEnd);
  show_cursor_at(form.window, field.x + 1, field.y);
  const std::uint16_t remembered = *field.value;
  for (;;) {
    FormKey key = read_form_key(run, index, 0);
    if (key.ends(run)) {
      // Put back here as well as by the form's snapshot, because run_field calls on_leave before
      // the snapshot is restored and the callback should see the value from entry.
      if (run.result == -2) *field.value = remembered;
      return key.target;
    }
    if (key.code == MKEY_SPACE) {
      *field.value = *field.value ? 0 : 1;
      put_mark(form, field, *field.value ? 'x' : ' ');
      redraw_dependents(form, index);
    }
    show_cursor_at(form.window, field.x + 1, field.y);
  }
}

// Arriving on a radio button selects it, with no key needed. The value is set before on_enter
// runs, so the callback sees the new choice.
int run_radio_button(FormRun& run, int index) {
  const Form& form = run.form;
  const FormField& field = form.fields[index];
  SavedCursor cursor(form.window);
  WSETCURSOR(form.window, kUnderlineStart, kCursorEnd);
  choose_in_group(form, index);
  if (form.on_enter) form.on_enter(index);
  put_mark(form, field, '*');
  redraw_dependents(form, index);
  WSHOWCURSOR(form.window);
  for (;;) {
    FormKey key = read_form_key(run, index, 0);
    if (key.ends(run)) {
      // A move to another member clears this one before on_leave sees it, and the next handler
      // sets its own. Tab to a field outside the group leaves this value at 1, which keeps the
      // choice.
      if (key.target >= 0 && same_group(form, index, key.target)) {
        *field.value = 0;
        put_mark(form, field, ' ');
        redraw_dependents(form, index);
      }
      if (form.on_leave) {
        form.on_leave(index);
        draw_field(form, index);
      }
      return key.target;
    }
    show_cursor_at(form.window, field.x + 1, field.y);
  }
}

// The value the number keys work from: a value above max counts as max.
std::uint16_t number_key_value(const FormField& field, std::uint16_t key, std::uint16_t value) {
  // Held in an unsigned so that v + 10 cannot wrap at 16 bits. With max 31, a stored 40 counts as
  // 31: Up gives 0, Down 30 and PgDn 21, while PgUp finds 41 too large and returns the stored 40.
  // From 25, PgUp would reach 35, so it stays at 25.
  const unsigned v = value > field.max ? field.max : value;
  switch (key) {
    case MKEY_UP:
      return v >= field.max ? 0 : v + 1;
    case MKEY_DOWN:
      return v == 0 ? field.max : v - 1;
    case MKEY_PGUP:
      return v + 10 <= field.max ? v + 10 : value;
    case MKEY_PGDN:
      return v >= 10 ? v - 10 : value;
    case MKEY_SPACE:
      return 0;
    default:
      return value;
  }
}

int run_number(FormRun& run, int index) {
  const Form& form = run.form;
  const FormField& field = form.fields[index];
  SavedCursor cursor(form.window);
  WSETCURSOR(form.window, kUnderlineStart, kCursorEnd);
  // The cursor rests on the final digit: a max of 250 takes three digits, so a value starting in
  // column 20 has it in column 22.
  const int last_digit = value_column(field) + number_width(field) - 1;
  WSETCURCOLOR(form.window, kFormValueColour);
  show_cursor_at(form.window, last_digit, field.y);
  const std::uint16_t remembered = *field.value;
  for (;;) {
    FormKey key = read_form_key(run, index, 0);
    if (key.ends(run)) {
      if (run.result == -2) *field.value = remembered;
      WSETCURCOLOR(form.window, kFormLabelColour);
      return key.target;
    }
    const std::uint16_t before = *field.value;
    const std::uint16_t after = number_key_value(field, key.code, before);
    if (after != before || key.code == MKEY_SPACE) {
      *field.value = after;
      WSETCURCOLOR(form.window, kFormValueColour);
      WSETXY(form.window, value_column(field), field.y);
      WPUTSTR(form.window, number_text(field, after).c_str());
      // Dependents are redrawn only when the number crosses between zero and nonzero: 1 to 0 does
      // it, 1 to 2 does not.
      if ((before == 0) != (after == 0)) redraw_dependents(form, index);
      WSETCURCOLOR(form.window, kFormValueColour);
    }
    show_cursor_at(form.window, last_digit, field.y);
  }
}

void highlight_button(const Form& form, const FormField& field) {
  WSETCURCOLOR(form.window, kFormHighlightColour);
  WSETXY(form.window, field.x, field.y);
  WPUTSTR(form.window, field.label.c_str());
  WSETCURCOLOR(form.window, kFormLabelColour);
  WHIDECURSOR(form.window);
}

int run_push_button(FormRun& run, int index) {
  const Form& form = run.form;
  const FormField& field = form.fields[index];
  choose_in_group(form, index);
  if (form.on_enter) form.on_enter(index);
  highlight_button(form, field);
  int target = -1;
  for (;;) {
    FormKey key = read_form_key(run, index, 0);
    if (!key.ends(run)) {
      if (key.code == 0) highlight_button(form, field);  // the filter may have repainted
      continue;
    }
    target = key.target;
    // Enter presses the button. The action runs first, then the flags decide: WFORM_CANCEL turns
    // the accept into a cancel and wins if both flags are set, WFORM_STAY resumes the loop, and
    // with neither the -1 stands and ends the run.
    if (run.result == -1) {
      if (field.action) field.action();
      if (field.flags & WFORM_CANCEL) {
        run.result = -2;
      } else if (field.flags & WFORM_STAY) {
        // The action may have repainted the form.
        run.result = 0;
        highlight_button(form, field);
        continue;
      }
    }
    if (target >= 0 && same_group(form, index, target)) *field.value = 0;
    break;
  }
  // Replaces the highlight with the normal look, after the value has settled. It is drawn again
  // below because on_leave may change what the field shows.
  draw_field(form, index);
  if (form.on_leave) {
    form.on_leave(index);
    draw_field(form, index);
  }
  return target;
}

// The field a run starts on: the first enabled field that is not an unset radio or button.
int start_field(const Form& form) {
  for (int i = 0; i < static_cast<int>(form.fields.size()); ++i) {
    const FormField& field = form.fields[i];
    // Entering a radio or button sets it, so starting on an unset one would change the user's
    // choice before any key was pressed.
    const bool group_kind = field.type == kRadioButton || field.type == kPushButton;
    if (field_enabled(form, i) && (!group_kind || field_on(field))) return i;
  }
  return -1;
}

void take_snapshot(Form& form) {
  for (FormField& field : form.fields) {
    if (field.type == kTextField) {
      field.saved_text = field.text;
    } else {
      field.saved = *field.value;
    }
  }
}

void restore_snapshot(Form& form) {
  for (FormField& field : form.fields) {
    if (field.type == kTextField) {
      // The extra byte is the terminating NUL. The text fits because it was read from this same
      // buffer when the run began.
      std::memcpy(field.text, field.saved_text.c_str(), field.saved_text.size() + 1);
    } else {
      *field.value = field.saved;
    }
  }
}

int run_field(FormRun& run, int index) {
  Form& form = run.form;
  form.current = index;
  const int type = form.fields[index].type;
  // Radios and push buttons call on_enter and on_leave themselves, since they must first set their
  // group; the other kinds get both calls from here.
  if (type == kRadioButton) return run_radio_button(run, index);
  if (type == kPushButton) return run_push_button(run, index);
  if (form.on_enter) form.on_enter(index);
  int target = -1;
  if (type == kTextField) {
    target = run_text_field(run, index);
  } else if (type == kCheckBox) {
    target = run_check_box(run, index);
  } else {
    target = run_number(run, index);
  }
  if (form.on_leave) {
    form.on_leave(index);
    draw_field(form, index);
  }
  return target;
}

}  // namespace

FormKey read_form_key(FormRun& run, int index, int column) {
  FormKey key;
  std::int32_t code = static_cast<std::int32_t>(MGETKEY(0));
  if (run.form.key_filter) {
    int reload = 0;
    code = run.form.key_filter(index, code, &reload);
    key.reload = reload == 1;
  }
  // Navigation looks at the low 16 bits only: 0x0001000D becomes 0x000D, while whole keeps all 32
  // bits. A code of 0, such as a filter may return to swallow a key, skips navigation and leaves
  // run.result as it was.
  key.code = static_cast<std::uint16_t>(code & 0xFFFF);
  key.whole = static_cast<std::uint32_t>(code);
  if (key.code != 0) key.target = navigation_target(run.form, index, key.code, column, run.result);
  return key;
}

int run_form(int number) {
  Form* found = find_form(number);
  if (!found) return WFORM_NO_FORM;
  Form& form = *found;
  if (form.fields.empty()) return WFORM_NO_FIELDS;
  // Settled before the snapshot, so a cancel never brings back two set radios.
  settle_groups(form);
  take_snapshot(form);
  int current = start_field(form);
  if (current < 0) return WFORM_NO_START;

  const int window = form.window;
  FormRun run{form};
  {
    SavedCursor cursor(window);
    paint_form(form);
    WACTIVE(window);
    while (run.result >= 0) {
      const int target = run_field(run, current);
      // A target of -1 means no move, so the same field runs again.
      if (run.result >= 0 && target >= 0) current = target;
    }
    WHIDECURSOR(window);
    if (run.result == -2) {
      restore_snapshot(form);
      paint_form(form);
    }
  }
  // The loop ends only on a negative result: -2 reports a cancel, and an accept returns 0.
  return run.result == -2 ? WFORM_CANCELLED : 0;
}

}  // namespace bramble
