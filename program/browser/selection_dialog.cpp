// The dialog of marking by criteria, built at its first use and kept for the run.
#include "browser/selection_dialog.h"

#include <bramble.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/selection_criteria.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"

namespace satchel {

namespace {

// "╒═╕│╛═╘│" in code page 437.
const char kFrame[] = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";

// A window of 0 means the dialog is not built yet, which is what run_criteria_dialog tests before
// each use.
struct CriteriaDialog {
  int window = 0;
  int form = -1;
};

CriteriaDialog dialog;

// A criteria text field: its buffer, how many characters it holds and its place in the form.
struct TextField {
  char* text;
  int max_length;
};

// The length is in bytes of the buffer less one for the closing NUL: a name field gives 36 * 3 =
// 108 of 109. Addresses stop at 39 although their buffer holds 64. A field outside 1 to 6 gets a
// null text and length 0.
TextField text_field(int field) {
  SelectionCriteria& c = selection_criteria();
  switch (static_cast<CriteriaField>(field)) {
    case CriteriaField::kFrom:
      return {c.from_text, static_cast<int>(kCriteriaNameSize) - 1};
    case CriteriaField::kFromAddress:
      return {c.from_address, static_cast<int>(kCriteriaAddressLength)};
    case CriteriaField::kTo:
      return {c.to_text, static_cast<int>(kCriteriaNameSize) - 1};
    case CriteriaField::kToAddress:
      return {c.to_address, static_cast<int>(kCriteriaAddressLength)};
    case CriteriaField::kSubject:
      return {c.subject_text, static_cast<int>(kCriteriaSubjectSize) - 1};
    case CriteriaField::kArea:
      return {c.area_text, static_cast<int>(kCriteriaAreaSize) - 1};
  }
  return {nullptr, 0};
}

bool has_value_list(int field) {
  return field >= static_cast<int>(CriteriaField::kFrom) &&
         field <= static_cast<int>(CriteriaField::kArea);
}

void on_enter_field(int field) {
  show_key_bar(has_value_list(field) ? list_field_keys : dialog_keys);
}

// The values of the field (UTF-8) in the side list window; the index chosen, or -1.
int pick_value(const std::vector<std::string>& values) {
  ListNode* chain = nullptr;
  // `end` points at the link the next node goes into, so the chain keeps the order of `values` and
  // a chosen row is also an index into them.
  ListNode** end = &chain;
  for (const std::string& value : values) {
    ListNode* node = MLISTADD(end, 0, value.c_str(), nullptr);
    // When memory runs out the list is only shorter; the rows already added still match their
    // indexes.
    if (node == nullptr) break;
    end = &node->next;
  }
  if (chain == nullptr) return -1;
  const int list = WPDEFINE(main_screen().side_list.handle, chain, 1);
  WPSETUTF8(list, 1);
  const int chosen = WPACTIVE(list);
  // The list shows the chain's nodes, so it is released before the chain is freed.
  WPRELEASE(list, 1);
  MLISTFREE(&chain);
  return chosen;
}

std::int32_t criteria_key_filter(int field, std::int32_t key, int* reload) {
  // Other keys, and F3 on the two check boxes (fields 0 and 7), go back to the form unchanged.
  if (MKEY_LOW(static_cast<std::uint32_t>(key)) != MKEY_F3 || !has_value_list(field)) return key;
  const std::vector<std::string> values = criteria_values(static_cast<CriteriaField>(field));
  const int chosen = pick_value(values);
  show_key_bar(list_field_keys);
  // Nothing chosen, or no values to offer: F3 is swallowed and the field keeps its text.
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= values.size()) return MKEY_NONE;
  const TextField target = text_field(field);
  const std::string& value = values[static_cast<std::size_t>(chosen)];
  // string::copy writes no NUL, so the buffer is zeroed first, one byte beyond the longest text.
  // Picking "Bob" over "Robert" leaves "Bob" and zeros, with nothing of the old name behind it.
  std::memset(target.text, 0, static_cast<std::size_t>(target.max_length) + 1);
  value.copy(target.text, static_cast<std::size_t>(target.max_length));
  *reload = 1;
  // F3 turns into Tab, so a picked value ends the entry in this field as if it had been typed.
  return MKEY_TAB;
}

bool build_dialog() {
  const MainScreen& screen = main_screen();
  const int w = screen.cols / 2;
  const int h = screen.rows / 2;
  // On a screen of 80 by 25, w is 40 and h is 12, which puts the corners at 4, 7 and 75, 16.
  dialog.window = WDEFINE(w - 36, h - 5, w + 35, h + 4, 11, 0x80, kFrame, nullptr);
  if (dialog.window == 0) return false;
  keep_centred(dialog.window);
  dialog.form = WFORMDEFINE(dialog.window);
  // The window number must go back to 0 here, or the next use would take the dialog as built and
  // run it with a form of -1.
  if (dialog.form < 0) {
    WRELEASE(dialog.window);
    dialog.window = 0;
    return false;
  }
  // The form is bound to the run's criteria themselves, so what is entered is still there at the
  // next use.
  SelectionCriteria& c = selection_criteria();
  const int form = dialog.form;
  // Fields 1 to 7 take part only while "All" (field 0) is off. The texts hold UTF-8: any
  // character typed or picked.
  WFORMCHECK(form, 1, 1, "All", &c.all_flag, -1, 0);
  const struct {
    int x, y;
    const char* label;
    int width;
  } texts[] = {{5, 2, "From:", 30},  {41, 2, "Addr:", 23}, {5, 3, "To  :", 30},
               {41, 3, "Addr:", 23}, {5, 4, "Subj:", 59},  {5, 5, "Area:", 30}};
  // Fields are numbered in the order they are added: "All" is 0, so row i of the table becomes
  // field i + 1 and must stand in the order of CriteriaField.
  for (int i = 0; i < 6; ++i) {
    const TextField field = text_field(i + 1);
    WFORMSTRING(form, texts[i].x, texts[i].y, texts[i].label, field.text, nullptr, field.max_length,
                texts[i].width, nullptr, 0, WFORM_INVERT | WFORM_UTF8);
  }
  WFORMCHECK(form, 1, 6, "Case sensitive", &c.case_flag, 0, WFORM_INVERT);
  WFORMSETFUNC(form, on_enter_field, nullptr, criteria_key_filter);
  return true;
}

// Returns 8 when the window or form cannot be made; no mark has changed then.
int run_criteria_dialog(bool select) {
  const ListState& list = list_state();
  if (list.list_id != 0) WPSHOW(list.list_id, 1, 0, -1, -1);
  show_key_bar(dialog_keys);
  if (dialog.window == 0 && !build_dialog()) return 8;
  WACTIVE(dialog.window);
  // One window serves both commands, so the title is set at every run.
  WSETTITLE(dialog.window, select ? " Select " : " Unselect ");
  const int result = WFORMGET(dialog.form);
  WDEACTIVE(dialog.window);
  // A cancelled form leaves the marks alone. `everything` is false because the "All" box already
  // travels in the criteria.
  if (result == 0) apply_criteria(select, false);
  return result;
}

}  // namespace

int select_by_criteria() {
  return run_criteria_dialog(true);
}

int unselect_by_criteria() {
  return run_criteria_dialog(false);
}

}  // namespace satchel
