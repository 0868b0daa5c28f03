// The " Sort " dialog window shared by the message list and the browsers.
#include "browser/sort_dialog_window.h"

#include <bramble.h>

#include "screen/main_screen.h"

namespace satchel {

namespace {

// "╒═╕│╛═╘│" in code page 437.
const char kSortFrame[] = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";

}  // namespace

int run_sort_radio_dialog(int x1, int y1, int x2, int y2, const std::vector<const char*>& names,
                          const std::vector<std::uint16_t*>& flags) {
  const int window = WDEFINE(x1, y1, x2, y2, 11, 0x82, kSortFrame, " Sort ");
  if (window == 0) return 8;
  keep_centred(window);
  const int form = WFORMDEFINE(window);
  if (form < 0) {
    WRELEASE(window);
    return 8;
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    WFORMRADIO(form, 1, static_cast<int>(i) + 1, names[i], flags[i], -1, 0);
  show_key_bar(dialog_keys);
  const int result = WFORMGET(form);
  WFORMRELEASE(form, 0);
  WRELEASE(window);
  return result;
}

}  // namespace satchel
