// The Find dialog, built at its first use and kept for the run.
#include "browser/find_dialog.h"

#include <bramble.h>

#include "screen/main_screen.h"

namespace satchel {

namespace {

// "╒═╕│╛═╘│" in code page 437.
const char kFrame[] = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";
constexpr int kWidth = 60;  // outer columns
constexpr int kHeight = 7;  // outer rows

// The values 0 and -1 mean not built yet; run_find_dialog tests only the window.
struct FindDialog {
  int window = 0;
  int form = -1;
};

FindDialog dialog;

// Leaves either both parts built or no window at all.
bool build_dialog() {
  const MainScreen& screen = main_screen();
  const int left = (screen.cols - kWidth) / 2;
  const int top = (screen.rows - kHeight) / 2;
  dialog.window =
      WDEFINE(left, top, left + kWidth - 1, top + kHeight - 1, 11, 0x80, kFrame, " Find ");
  if (dialog.window == 0) return false;
  keep_centred(dialog.window);
  dialog.form = WFORMDEFINE(dialog.window);
  if (dialog.form < 0) {
    WRELEASE(dialog.window);
    // Back to 0, so the next call builds the dialog anew instead of using a released window.
    dialog.window = 0;
    return false;
  }
  FindSettings& settings = find_settings();
  // The fields are bound to the settings themselves, which must therefore outlive the form; the
  // static object in find_settings does.
  WFORMSTRING(dialog.form, 2, 1, "Find:", settings.text, nullptr, kFindTextBytes, kWidth - 11,
              nullptr, -1, WFORM_UTF8);
  WFORMCHECK(dialog.form, 2, 3, "Ignore case", &settings.ignore_case, -1, 0);
  WFORMCHECK(dialog.form, 2, 4, "Search the text too (else From, To, Subj and area)",
             &settings.in_text, -1, 0);
  return true;
}

}  // namespace

FindSettings& find_settings() {
  static FindSettings settings;
  return settings;
}

// Gives 8 when the dialog could not be built, the form's own result when it was not accepted, and
// 1 when it was accepted with an empty text.
int run_find_dialog() {
  show_key_bar(dialog_keys);
  if (dialog.window == 0 && !build_dialog()) return 8;
  WACTIVE(dialog.window);
  const int result = WFORMGET(dialog.form);
  // Deactivated, not released: the window and form serve the next call.
  WDEACTIVE(dialog.window);
  if (result != 0) return result;
  return has_find_text() ? 0 : 1;
}

bool has_find_text() {
  return find_settings().text[0] != '\0';
}

// Built afresh from the settings at each call. The typed UTF-8 is first converted with the window
// system's current code page.
TextMatcher find_matcher() {
  const FindSettings& settings = find_settings();
  return TextMatcher(typed_characters(settings.text, WGETCODEPAGE()), settings.ignore_case != 0);
}

SearchPlace find_place() {
  return find_settings().in_text != 0 ? SearchPlace::kHeaderAndText : SearchPlace::kHeader;
}

}  // namespace satchel
