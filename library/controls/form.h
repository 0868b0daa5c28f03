// Forms: fields laid out in a caller's window over the caller's variables, drawn, blanked and
// run by the form input loop.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bramble.h"

namespace bramble {

// Field kinds.
constexpr int kTextField = 1;
constexpr int kCheckBox = 2;
constexpr int kRadioButton = 3;
constexpr int kNumberField = 4;
constexpr int kPushButton = 5;

// Scheme colours: labels and marks, the current push button and fresh text, values, and
// everything of a disabled field.
constexpr int kFormLabelColour = 0;
constexpr int kFormHighlightColour = 1;
constexpr int kFormValueColour = 9;
constexpr int kFormDisabledColour = 7;

struct FormField {
  int type = 0;
  int x = 0;
  int y = 0;
  std::string label;
  int link = -1;  // index of an earlier field that enables this one, -1 none
  std::uint8_t flags = 0;
  // The value when the run began; a text keeps its whole length, however long it was.
  std::string saved_text;
  std::uint16_t saved = 0;
  std::uint16_t* value = nullptr;  // every kind but text
  char* text = nullptr;            // text fields
  std::uint16_t max = 0;           // numbers
  WFORMACTION action = nullptr;    // push buttons
  const char* const* choices = nullptr;
  int max_length = 0;
  int width = 0;
  WFORMVALIDATE validate = nullptr;
};

struct Form {
  int window = 0;
  bool shown = false;
  WFORMFIELDFUNC on_enter = nullptr;
  WFORMFIELDFUNC on_leave = nullptr;
  WFORMKEYFILTER key_filter = nullptr;
  std::vector<FormField> fields;
  int current = -1;  // the field holding the cursor while the form runs
};

// The form with that number (its place in the chain), or nullptr.
Form* find_form(int number);

int define_form(int window);
int add_text_field(int number, int x, int y, const char* label, char* text,
                   const char* const* choices, int max_length, int width, WFORMVALIDATE validate,
                   int link, int flags);
// Check boxes, radio buttons and push buttons.
int add_flag_field(int number, int type, int x, int y, const char* label, std::uint16_t* value,
                   WFORMACTION action, int link, int flags);
int add_number_field(int number, int x, int y, const char* label, std::uint16_t* value, int max,
                     int link, int flags);
int set_form_callbacks(int number, WFORMFIELDFUNC on_enter, WFORMFIELDFUNC on_leave,
                       WFORMKEYFILTER key_filter);
int show_form(int number);
int hide_form(int number);
int release_form(int number, int leave_shown);
int run_form(int number);

// Field state.
bool field_enabled(const Form& form, int index);
bool field_on(const FormField& field);
// First and last index of the run of same-kind fields around `index`.
int group_first(const Form& form, int index);
int group_last(const Form& form, int index);
// Digits a number shows: those of its max, at least one.
int number_width(const FormField& field);
// Column where a text field's or number's value starts.
int value_column(const FormField& field);
// Column just past the field's extent (label and value or mark).
int extent_end(const FormField& field);
// Keeps one set radio in every radio group and at most one set button in every button group,
// without drawing.
void settle_groups(Form& form);

// Settles the groups and draws every field, the cursor left where it was.
void paint_form(Form& form);
// Drawing. Every byte of a label or value is drawn as a glyph.
void draw_field(const Form& form, int index);
// Redraws every field whose chain of links reaches `index`.
void redraw_dependents(const Form& form, int index);
// The value of a number as it is shown: zero-padded, or '*' across the width above max.
std::string number_text(const FormField& field, std::uint16_t value);

// The navigation step: the field a key moves the cursor to, or -1 (no move). Enter sets
// `result` to -1 (accept), Esc to -2 (cancel); otherwise it becomes 0. `column` is the cursor
// column within a text field.
int navigation_target(const Form& form, int current, std::uint16_t key, int column, int& result);

}  // namespace bramble
