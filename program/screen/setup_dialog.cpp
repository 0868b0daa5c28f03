// The setup dialog (F9): edits a working copy of the settings and makes it live on acceptance.
#include "screen/setup_dialog.h"

#include <bramble.h>

#include "base/config.h"
#include "base/file_names.h"
#include "base/program_state.h"
#include "screen/charset_rules_dialog.h"
#include "screen/charset_settings.h"
#include "screen/help_viewer.h"
#include "screen/main_screen.h"
#include "screen/screen_text.h"
#include "screen/setup_fields.h"

namespace satchel {

namespace {

// "╒═╕│╛═╘│" in code page 437.
const char kSetupFrame[] = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";

// Sort names as choices of the sort fields.
const char* const kFileSortChoices[] = {"Name", "Extension", "Time", "Size", "Unsorted", nullptr};
const char* const kMessageSortChoices[] = {"Unsorted", "From", "To",   "Area",
                                           "Subj",     "Time", "Size", nullptr};

// The dialog's state: the radios and the shown set and archiver persist between openings.
struct SetupState {
  uint16_t set_radio[kCommandSets] = {1, 0};
  uint16_t archiver_radio[kArchiverCount] = {1, 0, 0, 0};
  Config working;
  SetupFields fields;
  std::vector<CharsetRule> rules;  // the [charsets] rules, made live with the rest
  uint16_t charsets_button = 0;
  int charsets_field = -1;
  int form = -1;
  int window = 0;
};

SetupState& setup_state() {
  static SetupState state;
  return state;
}

int chosen(const uint16_t* radios, int count) {
  for (int i = 0; i < count; ++i) {
    if (radios[i] != 0) return i;
  }
  return 0;
}

// On entering any field: keeps the edits of the shown commands and shows those the radios
// now choose.
void switch_commands(int) {
  SetupState& state = setup_state();
  store_setup_fields(state.fields, state.working);
  load_setup_texts(state.fields, state.working, chosen(state.set_radio, kCommandSets),
                   chosen(state.archiver_radio, kArchiverCount));
  WHIDECURSOR(state.window);
  WFORMSHOW(state.form);
}

int32_t filter_setup_keys(int field, int32_t key, int*) {
  SetupState& state = setup_state();
  const uint16_t low = MKEY_LOW(static_cast<uint32_t>(key));
  // Enter on the Charsets button opens the rules; a key that accepts the form, typed there, is
  // taken up again on the field before it.
  if (field == state.charsets_field &&
      (low == MKEY_F10 || low == MKEY_ALT_X || low == MKEY_CTRL('X') || low == MKEY_SHIFT_F9)) {
    MPUTKEY(static_cast<uint32_t>(key));
    return MKEY_SHIFT_TAB;
  }
  switch (low) {
    case MKEY_F1:
      show_help("Setup");
      show_key_bar(setup_keys);
      return MKEY_NONE;
    case MKEY_F10:
      return MKEY_ENTER;
    case MKEY_ALT_X:
    case MKEY_CTRL('X'):  // the same without Alt; letters are the fields' own
      program_state().quit_requested = true;
      return MKEY_ENTER;
    case MKEY_SHIFT_F9:
      store_setup_fields(state.fields, state.working);
      copy_config(live_config(), state.working);
      use_charset_rules(state.rules);
      save_configuration();
      return MKEY_ENTER;
    default:
      return key;
  }
}

// The "Charsets" button: the list of rules, then the setup form again.
void open_charset_rules() {
  SetupState& state = setup_state();
  edit_charset_rules(state.rules);
  show_key_bar(setup_keys);
  WACTIVE(state.window);
}

// Lays out the fields over the state's buffers.
void define_fields(SetupState& state) {
  const int form = state.form;
  SetupFields& f = state.fields;
  WFORMRADIO(form, 1, 1, "Linux", &state.set_radio[0], -1, 0);
  WFORMRADIO(form, 1, 2, "DOS  ", &state.set_radio[1], -1, 0);
  // Directories and commands name files: under a UTF-8 locale they are UTF-8, as the shell
  // reads them.
  const int texts = path_field_flags();
  WFORMSTRING(form, 13, 1, "Temp    : ", f.texts[0].data(), nullptr, kSetupTextLength, 40, nullptr,
              -1, texts);
  WFORMSTRING(form, 13, 2, "Viewer  : ", f.texts[1].data(), nullptr, kSetupTextLength, 40, nullptr,
              -1, texts);
  // "Zip ┐ ", "Arj ┼─", "Lha ┤ ", "Rar ┘ " in code page 437.
  const char* const archivers[kArchiverCount] = {"Zip \xBF ", "Arj \xC5\xC4", "Lha \xB4 ",
                                                 "Rar \xD9 "};
  for (int i = 0; i < kArchiverCount; ++i)
    WFORMRADIO(form, 1, 6 + i, archivers[i], &state.archiver_radio[i], -1, 0);
  // " ┌ Unpack  : ", "─┼ Extract : ", " └ Delete  : ".
  const char* const commands[3] = {" \xDA Unpack  : ", "\xC4\xC5 Extract : ", " \xC0 Delete  : "};
  for (int i = 0; i < 3; ++i)
    WFORMSTRING(form, 10, 6 + i, commands[i], f.texts[2 + i].data(), nullptr, kSetupTextLength, 40,
                nullptr, -1, texts);
  const int sort = WFORMCHECK(form, 1, 12, "Sort", &state.working.sort_enabled, -1, 0);
  WFORMSTRING(form, 10, 11, " \xDA Files   : ", f.sorts[0].data(), kFileSortChoices,
              kSetupSortLength, 9, nullptr, sort, 0);
  WFORMSTRING(form, 10, 12, "\xC4\xC5 Archives: ", f.sorts[1].data(), kFileSortChoices,
              kSetupSortLength, 9, nullptr, sort, 0);
  WFORMSTRING(form, 10, 13, " \xC0 Messages: ", f.sorts[2].data(), kMessageSortChoices,
              kSetupSortLength, 9, nullptr, sort, 0);
  WFORMCHECK(form, 1, 15, "Int. UnZip", &state.working.internal_unzip, -1, 0);
  state.charsets_field = WFORMBUTTON(form, 20, 15, "[ Charsets ]", &state.charsets_button,
                                     open_charset_rules, -1, WFORM_STAY);
  WFORMSETFUNC(form, switch_commands, nullptr, filter_setup_keys);
}

}  // namespace

int run_setup() {
  SetupState& state = setup_state();
  copy_config(state.working, live_config());
  state.rules = charset_rules_in_use();
  load_setup_sorts(state.fields, state.working);
  load_setup_texts(state.fields, state.working, chosen(state.set_radio, kCommandSets),
                   chosen(state.archiver_radio, kArchiverCount));

  const int cx = main_screen().cols / 2;
  const int cy = main_screen().rows / 2;
  state.window = WDEFINE(cx - 33, cy - 9, cx + 32, cy + 9, 17, 0x82, kSetupFrame, " Setup ");
  if (state.window == 0) return 0;
  keep_centred(state.window);
  WHLINE(state.window, 0, 4, -1, 0);
  state.form = WFORMDEFINE(state.window);
  if (state.form < 0) {
    WRELEASE(state.window);
    return 0;
  }
  define_fields(state);
  show_key_bar(setup_keys);
  WACTIVE(state.window);
  const int result = WFORMGET(state.form);
  WFORMRELEASE(state.form, 0);
  WRELEASE(state.window);
  state.form = -1;
  state.window = 0;
  if (result == WFORM_ACCEPTED) {
    store_setup_fields(state.fields, state.working);
    copy_config(live_config(), state.working);
    use_charset_rules(state.rules);
  }
  return 0;
}

}  // namespace satchel
