// The Unpack dialog in the save window: the prompt, the directory field and its buttons.
#include "archives/unpack_dialog.h"

#include <bramble.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/file_names.h"
#include "screen/main_screen.h"
#include "screen/shown_text.h"

namespace satchel {

namespace {

// Draws the dialog in the save window, runs a form with one path field and three buttons, and
// reports whether it was accepted. The form edits a local buffer, not the caller's string, so the
// text is copied in before the form is defined and copied out once the form is released.
constexpr int kDirectoryLength = 260;

}  // namespace

bool run_unpack_dialog(const std::string& prompt, std::string& directory) {
  const ScreenWindow& window = main_screen().save;
  const int w = window.handle;
  show_key_bar(dialog_keys);
  WSETCURCOLOR(w, 4);
  WCLEAR(w);
  WSETTITLE(w, " Unpack ");
  WHLINE(w, 0, 2, -1, 0);
  const int inner = window.width - 2;
  put_shown_name(w, 1, 0, 4, prompt, inner - 2);

  // The extra byte stays NUL because the copy below writes at most 260 bytes, so a longer
  // directory is cut there and still ends properly.
  std::vector<char> text(kDirectoryLength + 1, '\0');
  std::strncpy(text.data(), directory.c_str(), kDirectoryLength);
  std::uint16_t states[3] = {};
  const int form = WFORMDEFINE(w);
  WFORMSTRING(form, 1, 1, "", text.data(), nullptr, kDirectoryLength, inner - 2, nullptr, -1,
              path_field_flags());
  WFORMBUTTON(form, 14, 3, "[ Unpack ]", &states[0], nullptr, -1, 0);
  WFORMBUTTON(form, 27, 3, "[ F10-Tree ]", &states[1], nullptr, -1, WFORM_DISABLED);
  WFORMBUTTON(form, 42, 3, "[ Cancel ]", &states[2], nullptr, -1, WFORM_CANCEL);
  WACTIVE(w);
  WFORMSHOW(form);
  const int result = WFORMGET(form);
  WFORMRELEASE(form, 0);
  WDEACTIVE(w);
  directory = text.data();
  return result == WFORM_ACCEPTED;
}

}  // namespace satchel
