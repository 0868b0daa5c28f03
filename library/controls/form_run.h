// What the field handlers of a running form share.
#pragma once
#include <cstdint>

#include "controls/form.h"

namespace bramble {

// One run of a form. The result is 0 while it runs, -1 once accepted, -2 once cancelled; each
// run keeps its own, so a callback may run another form.
struct FormRun {
  Form& form;
  int result = 0;
};

// A key read for a field: passed through the form's key filter, then the navigation step.
struct FormKey {
  std::uint16_t code = 0;  // 0: the filter handled it
  std::uint32_t whole = 0;  // the whole key code (a Unicode key's character lies above code)
  int target = -1;         // the field the key moves to, -1 none
  bool reload = false;     // the filter changed the text: show it again from its start
  // The handler ends: a move or an acceptance or cancellation.
  bool ends(const FormRun& run) const { return target >= 0 || run.result < 0; }
};

FormKey read_form_key(FormRun& run, int index, int column);

// The handler of a text field (the line editor, or the choice field); returns the field to go
// to, or -1 with the run's result set.
int run_text_field(FormRun& run, int index);

// Cursor shapes.
constexpr int kUnderlineStart = 14;
constexpr int kBlockStart = 0;
constexpr int kCursorEnd = 15;

// Puts the window's cursor at a client column and row and shows it.
inline void show_cursor_at(int window, int x, int y) {
  WSETXY(window, x, y);
  WSHOWCURSOR(window);
}

// The window's cursor shape, given back when a handler or the run ends.
struct SavedCursor {
  explicit SavedCursor(int window) : window(window) { WGETCURSOR(window, &start, &end); }
  ~SavedCursor() { WSETCURSOR(window, start, end); }
  SavedCursor(const SavedCursor&) = delete;
  SavedCursor& operator=(const SavedCursor&) = delete;
  int window;
  int start = kUnderlineStart;
  int end = kCursorEnd;
};

}  // namespace bramble
