// The drive dialog: a vertical menu of the roots this system offers.
#include "files/drive_dialog.h"

#include <bramble.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/shorten_path.h"
#include "files/file_roots.h"
#include "screen/directory_view.h"
#include "screen/main_screen.h"

namespace satchel {
namespace {

// Lists the available roots as a menu in a pop-up window and makes the chosen one the working
// directory before the window closes. Rows, hot keys and menu numbers all come from the same list
// of roots: the root at index i has hot key i and menu number i + 1.
const char kFrame[] = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";  // double top and bottom, single sides
const char kTitle[] = " Drive letter ";
constexpr int kScheme = 10;
constexpr int kMinimumWidth = 24;
constexpr int kBell = 7;
constexpr int kCancelled = -6;
constexpr char kHotKeys[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The hot key of the root at `index`, 0 past the last one.
char hot_key(std::size_t index) {
  // sizeof counts the closing NUL: with 35 keys it is 36, so index 34 gives 'Z' and index 35 gives
  // 0.
  return index + 1 < sizeof kHotKeys ? kHotKeys[index] : 0;
}

}  // namespace

int choose_drive() {
  std::vector<std::string> roots = available_roots();
  if (roots.size() <= 1) return 0;
  const MainScreen& screen = main_screen();
  // Rows: frame, the prompt, a blank row, one row per root, frame.
  const std::size_t fitting = static_cast<std::size_t>(std::max(1, screen.rows - 6));
  // Roots that do not fit are left out: 25 screen rows give 25 - 6 = 19 roots, in a window 19 + 4
  // = 23 rows high.
  if (roots.size() > fitting) roots.resize(fitting);
  const int max_text = std::max(kMinimumWidth, screen.cols - 12);
  int text_width = 0;
  std::vector<std::string> items;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const char key = hot_key(i);
    // The blanks and the key take the five columns that are taken off max_text for the path.
    std::string item = std::string(" ") + (key != 0 ? key : ' ') + "  " +
                       shorten_path(roots[i], static_cast<std::size_t>(max_text - 5)) + " ";
    if (static_cast<int>(item.size()) > max_text) item.resize(static_cast<std::size_t>(max_text));
    text_width = std::max(text_width, static_cast<int>(item.size()));
    items.push_back(item);
  }
  const int width = std::max(kMinimumWidth, text_width + 2);
  const int height = static_cast<int>(roots.size()) + 4;
  const int top = std::max(0, (screen.rows - height) / 2);
  const int window =
      WDEFINE(5, top, 5 + width + 1, top + height - 1, kScheme, 0x83, kFrame, kTitle);
  if (window != 0) WSETLAYOUT(window, WLAYOUT_START, WLAYOUT_CENTRE, WLAYOUT_START, WLAYOUT_CENTRE);
  WCPUTS(window, 0, "Choose drive:");
  const int menu = WMENUDEFINE(window, WMENU_VERTICAL);
  for (std::size_t i = 0; i < items.size(); ++i) {
    WMENUITEM(menu, 1, 2 + static_cast<int>(i), items[i].c_str(), hot_key(i),
              static_cast<int>(i) + 1, WMENU_ENDS, nullptr);
  }
  WACTIVE(window);
  int result = static_cast<int>(root_holding(roots, directory_view().shown)) + 1;
  for (;;) {
    // The last result goes back in, so after a refusal the menu starts again at the same root.
    result = WMENUGET(menu, result);
    if (result < 0) break;
    const std::string& root = roots[static_cast<std::size_t>(result) - 1];
    // The chdir comes last, so a refused root leaves the working directory as it was.
    if (access(root.c_str(), R_OK | X_OK) == 0 && chdir(root.c_str()) == 0) break;
    WPUT(window, kBell);
  }
  WMENURELEASE(menu);
  WDEACTIVE(window);
  WRELEASE(window);
  return result < 0 ? kCancelled : result;
}

}  // namespace satchel
