// The navigation step of the form input loop: which field a key moves the cursor to.
#include "controls/form.h"

namespace bramble {
namespace {

bool is_group_kind(const FormField& field) {
  return field.type == kRadioButton || field.type == kPushButton;
}

int field_count(const Form& form) {
  return static_cast<int>(form.fields.size());
}

// The first enabled field from `from` on, or -1.
int first_enabled_from(const Form& form, int from) {
  for (int i = from < 0 ? 0 : from; i < field_count(form); ++i) {
    if (field_enabled(form, i)) return i;
  }
  return -1;
}

// The nearest enabled field at `from` or before it, or -1.
int last_enabled_to(const Form& form, int from) {
  for (int i = from >= field_count(form) ? field_count(form) - 1 : from; i >= 0; --i) {
    if (field_enabled(form, i)) return i;
  }
  return -1;
}

// Entering a radio or button group lands on its set member, so the move never changes which
// one is set; a group without an enabled set member is entered where it was reached.
int land_in_group(const Form& form, int target) {
  if (target < 0 || !is_group_kind(form.fields[target])) return target;
  for (int i = group_first(form, target); i <= group_last(form, target); ++i) {
    if (field_on(form.fields[i]) && field_enabled(form, i)) return i;
  }
  return target;
}

// Up/Down/Left/Right inside a group: the nearest enabled member, walking from `current` in
// `step`, that `fits`.
template <typename Fits>
int move_in_group(const Form& form, int current, int step, Fits fits) {
  const int first = group_first(form, current);
  const int last = group_last(form, current);
  for (int i = current + step; i >= first && i <= last; i += step) {
    if (field_enabled(form, i) && fits(form.fields[i])) return i;
  }
  return -1;
}

// Up or Down from a text field: the nearest row holding a field under the cursor's column.
int move_to_row(const Form& form, int current, int column, int step) {
  const FormField& here = form.fields[current];
  const int last = field_count(form) - 1;
  if (step < 0 && (current == 0 || here.y == 0)) return -1;
  if (step > 0 && current == last) return -1;
  const int screen_column = value_column(here) + column;
  const int bottom = WSCRMAXY() - 1;
  for (int row = here.y + step; row >= 0 && row <= bottom; row += step) {
    bool row_has_field = false;
    for (int i = current + step; i >= 0 && i <= last; i += step) {
      const FormField& field = form.fields[i];
      if (field.y != row || !field_enabled(form, i)) continue;
      row_has_field = true;
      if (field.type == kRadioButton) continue;
      if (screen_column >= field.x && screen_column <= extent_end(field)) return i;
    }
    if (row_has_field) return -1;
  }
  return -1;
}

int tab_target(const Form& form, int current) {
  const int from =
      is_group_kind(form.fields[current]) ? group_last(form, current) + 1 : current + 1;
  int target = first_enabled_from(form, from);
  if (target < 0) target = first_enabled_from(form, 0);
  return land_in_group(form, target);
}

int back_tab_target(const Form& form, int current) {
  const int from =
      is_group_kind(form.fields[current]) ? group_first(form, current) - 1 : current - 1;
  int target = from >= 0 ? last_enabled_to(form, from) : -1;
  if (target < 0) target = last_enabled_to(form, field_count(form) - 1);
  return land_in_group(form, target);
}

int arrow_target(const Form& form, int current, std::uint16_t key, int column) {
  const FormField& here = form.fields[current];
  const bool vertical = key == MKEY_UP || key == MKEY_DOWN;
  const int step = key == MKEY_UP || key == MKEY_LEFT ? -1 : 1;
  if (here.type == kTextField) {
    if (!vertical || here.choices) return -1;
    return land_in_group(form, move_to_row(form, current, column, step));
  }
  if (vertical) {
    if (here.type == kNumberField) return -1;
    return move_in_group(form, current, step, [&](const FormField& field) {
      return field.x == here.x && (step < 0 ? field.y < here.y : field.y > here.y);
    });
  }
  return move_in_group(form, current, step, [&](const FormField& field) {
    return field.y == here.y && (step < 0 ? field.x < here.x : field.x > here.x);
  });
}

}  // namespace

int navigation_target(const Form& form, int current, std::uint16_t key, int column, int& result) {
  result = 0;
  const FormField& here = form.fields[current];
  int target = -1;
  switch (key) {
    case MKEY_ENTER:
    case MKEY_KEYPAD_ENTER:
      result = -1;
      return -1;
    case MKEY_ESC:
      result = -2;
      return -1;
    case MKEY_TAB:
      target = tab_target(form, current);
      break;
    case MKEY_SHIFT_TAB:
      target = back_tab_target(form, current);
      break;
    case MKEY_UP:
    case MKEY_DOWN:
    case MKEY_LEFT:
    case MKEY_RIGHT:
      target = arrow_target(form, current, key, column);
      break;
    case MKEY_HOME:
    case MKEY_END:
      if (here.type != kRadioButton) return -1;
      if (key == MKEY_HOME) {
        target = first_enabled_from(form, group_first(form, current));
      } else {
        target = last_enabled_to(form, group_last(form, current));
      }
      break;
    case MKEY_CTRL_HOME:
      if (current == 0) return -1;
      target = land_in_group(form, first_enabled_from(form, 0));
      break;
    case MKEY_CTRL_END:
      if (current == field_count(form) - 1) return -1;
      target = land_in_group(form, last_enabled_to(form, field_count(form) - 1));
      break;
    default:
      return -1;
  }
  // Staying on the field is no move: the field's handler keeps the key.
  return target == current ? -1 : target;
}

}  // namespace bramble
