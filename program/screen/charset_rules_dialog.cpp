// The list of [charsets] rules the setup dialog opens, and the form of one rule.
#include "screen/charset_rules_dialog.h"

#include <bramble.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/user_prompts.h"
#include "screen/charset_settings.h"
#include "screen/main_screen.h"

namespace satchel {

namespace {

// "╒═╕│╛═╘│" in code page 437.
const char kFrame[] = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";
// This row sits one past the last rule, at index rules.size(), which is how edit_charset_rules
// tells it from a rule.
const char kNewRow[] = " <new rule>";

constexpr int kPatternLength = 60;
constexpr int kSetLength = 20;

enum class ListAction { kChange, kInsert, kRemove };
// WPACTIVE hands back only a row number, so rule_list_keys leaves here which key ended the list.
// It is set back to kChange before each run.
ListAction pending = ListAction::kChange;

// The buffers of the rule form.
struct RuleForm {
  // The two radio buttons each have a value of their own, and edit_rule starts them as opposites.
  // Only by_area is read back.
  uint16_t by_area = 1;
  uint16_t by_address = 0;
  // One byte longer than the field and zeroed, because std::string::copy writes no terminator.
  char pattern[kPatternLength + 1] = {};
  char set[kSetLength + 1] = {};
};
// Lets rule_form_keys reach the buffers of the form on screen. It points at a local of edit_rule,
// so it is null whenever no form runs.
RuleForm* shown_form = nullptr;
// Counts from 0 in the order edit_rule adds the fields: Area 0, Address 1, Pattern 2, Set 3. A
// field added before Set moves this number.
constexpr int kSetField = 3;

// Cuts or fills to exactly `width` bytes so that the columns line up: "area" at width 8 gets four
// blanks. A longer pattern is cut in the row only, not in the rule.
std::string padded(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string row_text(const CharsetRule& rule) {
  return " " + padded(rule.by_area ? "area" : "address", 8) + padded(rule.pattern, 34) + " " +
         charset_name(rule.charset);
}

// The known names in the side list; the one chosen, or "".
std::string pick_set_name() {
  ListNode* chain = nullptr;
  ListNode** end = &chain;
  for (const std::string& name : known_charset_names()) {
    ListNode* node = MLISTADD(end, 0, name.c_str(), nullptr);
    // Stopping, rather than skipping the name, keeps row numbers equal to indexes into
    // known_charset_names().
    if (node == nullptr) break;
    end = &node->next;
  }
  if (chain == nullptr) return "";
  const int list = WPDEFINE(main_screen().side_list.handle, chain, 1);
  const int chosen = WPACTIVE(list);
  WPRELEASE(list, 1);
  MLISTFREE(&chain);
  const std::vector<std::string>& names = known_charset_names();
  // A negative row means nothing was chosen, and the caller then gets "".
  return chosen >= 0 && static_cast<std::size_t>(chosen) < names.size()
             ? names[static_cast<std::size_t>(chosen)]
             : "";
}

int32_t rule_form_keys(int field, int32_t key, int* reload) {
  switch (MKEY_LOW(static_cast<uint32_t>(key))) {
    case MKEY_F10:
      return MKEY_ENTER;
    case MKEY_F3: {
      // F3 opens the list on the Set field only; elsewhere the key goes through unchanged.
      if (field != kSetField || shown_form == nullptr) return key;
      const std::string name = pick_set_name();
      show_key_bar(list_field_keys);
      // Nothing picked: the typed text stays and the key is swallowed.
      if (name.empty()) return MKEY_NONE;
      // Cleared in full first, since copy adds no terminator: "UTF-8" put over "ISO-8859-15" would
      // otherwise read "UTF-8859-15".
      std::memset(shown_form->set, 0, sizeof shown_form->set);
      name.copy(shown_form->set, kSetLength);
      *reload = 1;
      return MKEY_NONE;
    }
    default:
      return key;
  }
}

void rule_form_enter(int field) {
  show_key_bar(field == kSetField ? list_field_keys : dialog_keys);
}

// The form of one rule over `rule`; true when accepted with a rule the file can keep.
bool edit_rule(CharsetRule& rule, const char* title) {
  // The form works on copies, so a cancelled form leaves `rule` as it was.
  RuleForm form_buffers;
  form_buffers.by_area = rule.by_area ? 1 : 0;
  form_buffers.by_address = rule.by_area ? 0 : 1;
  rule.pattern.copy(form_buffers.pattern, kPatternLength);
  // Set 0 marks a rule that has none yet, as a new one does; its field opens empty.
  if (rule.charset != 0) charset_name(rule.charset).copy(form_buffers.set, kSetLength);

  const int cx = main_screen().cols / 2;
  const int cy = main_screen().rows / 2;
  const int window = WDEFINE(cx - 29, cy - 2, cx + 28, cy + 3, 17, 0x82, kFrame, title);
  if (window == 0) return false;
  keep_centred(window);
  const int form = WFORMDEFINE(window);
  if (form < 0) {
    WRELEASE(window);
    return false;
  }
  WFORMRADIO(form, 1, 1, "Area   ", &form_buffers.by_area, -1, 0);
  WFORMRADIO(form, 1, 2, "Address", &form_buffers.by_address, -1, 0);
  WFORMSTRING(form, 16, 1, "Pattern: ", form_buffers.pattern, nullptr, kPatternLength, 29,
              nullptr, -1, 0);
  WFORMSTRING(form, 16, 2, "Set    : ", form_buffers.set, nullptr, kSetLength, 12, nullptr, -1,
              0);
  WFORMSETFUNC(form, rule_form_enter, nullptr, rule_form_keys);
  // Set after the early returns above, so that none of them can leave it pointing at a dead local.
  shown_form = &form_buffers;
  WACTIVE(window);
  bool accepted = false;
  // After a refused rule the form runs again over the same buffers, so the user corrects the typed
  // text instead of starting over.
  for (;;) {
    show_key_bar(dialog_keys);
    if (WFORMGET(form) != WFORM_ACCEPTED) break;
    CharsetRule checked;
    const std::string problem = check_charset_rule(form_buffers.by_area != 0, form_buffers.pattern,
                                                   form_buffers.set, checked);
    if (problem.empty()) {
      rule = checked;
      accepted = true;
      break;
    }
    // The message can quote the typed set name, so it is passed as an argument: a "%" in it must
    // not be read as a format.
    show_error("%s", problem.c_str());
  }
  shown_form = nullptr;
  WFORMRELEASE(form, 0);
  WRELEASE(window);
  return accepted;
}

// Turns Ins and Del into Enter, which ends the list on the highlighted row, after noting in
// `pending` what to do with that row.
int32_t rule_list_keys(int32_t key) {
  switch (MKEY_LOW(static_cast<uint32_t>(key))) {
    case MKEY_INS:
      pending = ListAction::kInsert;
      return MKEY_ENTER;
    case MKEY_DEL:
      pending = ListAction::kRemove;
      return MKEY_ENTER;
    default:
      return key;
  }
}

// Rebuilds every row from `rules`. The old chain is freed first, so the list must not be drawn
// before WPREDEFINE gives it the new one.
void fill_list(int list, const std::vector<CharsetRule>& rules, ListNode*& chain) {
  MLISTFREE(&chain);
  ListNode** end = &chain;
  for (const CharsetRule& rule : rules) {
    ListNode* node = MLISTADD(end, 0, row_text(rule).c_str(), nullptr);
    if (node != nullptr) end = &node->next;
  }
  MLISTADD(end, 0, kNewRow, nullptr);
  WPREDEFINE(list, chain);
}

}  // namespace

void edit_charset_rules(std::vector<CharsetRule>& rules) {
  const int cx = main_screen().cols / 2;
  const int cy = main_screen().rows / 2;
  const int window = WDEFINE(cx - 30, cy - 7, cx + 29, cy + 7, 11, 0x82, kFrame, " Charsets ");
  if (window == 0) return;
  keep_centred(window);
  // The keys of the list on its bottom frame.
  WPUTBS(window, 2, 2, WGETSCHCOLOR(window, 2), " Enter Change  Ins Add  Del Remove  Esc Done ");
  ListNode* chain = nullptr;
  const int list = WPDEFINE(window, nullptr, 1);
  fill_list(list, rules, chain);
  const int rows = 13;  // the client rows of the window
  WACTIVE(window);
  for (;;) {
    show_key_bar(dialog_keys);
    // Without this reset, an Enter that follows a Del would remove a rule too.
    pending = ListAction::kChange;
    WPSETFUNC(list, nullptr, nullptr, rule_list_keys, nullptr);
    const int chosen = WPACTIVE(list);
    if (chosen < 0) break;
    const auto at = static_cast<std::size_t>(chosen);
    std::size_t current = at;
    if (pending == ListAction::kRemove) {
      // Del on the "<new rule>" row has nothing to remove.
      if (at >= rules.size()) continue;
      rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (pending == ListAction::kInsert || at >= rules.size()) {
      CharsetRule added;
      if (!edit_rule(added, " New rule ")) continue;
      rules.insert(rules.begin() + static_cast<std::ptrdiff_t>(std::min(at, rules.size())), added);
      // The vector has grown by one here, so this is the row of the added rule: with 3 rules,
      // Enter on row 3 inserts at 3 and the cursor stays on 3.
      current = std::min(at, rules.size() - 1);
    } else {
      if (!edit_rule(rules[at], " Change rule ")) continue;
    }
    int32_t top = 0;
    WPGETINFO32(list, &top, nullptr);
    // After a removal the cursor lands on the rule that moved up, or on "<new rule>" when the last
    // rule went.
    const int index = static_cast<int>(std::min(current, rules.size()));
    if (index < top) top = index;
    // Scrolls just far enough to show the cursor row: with top 5 and index 18, 18 >= 5 + 13 makes
    // top 6, and the cursor stands on the last of the 13 rows.
    if (index >= top + rows) top = index - rows + 1;
    fill_list(list, rules, chain);
    WPSHOW(list, 0, 1, top, index - top);
  }
  WPRELEASE(list, 0);
  MLISTFREE(&chain);
  WRELEASE(window);
}

}  // namespace satchel
