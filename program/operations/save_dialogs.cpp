// The dialogs of Copy, Move and Delete on the main screen.
#include "operations/save_dialogs.h"

#include <bramble.h>

#include <cstdio>

#include "base/file_names.h"
#include "base/shorten_path.h"
#include "operations/target_dialog.h"
#include "screen/main_screen.h"
#include "screen/shown_text.h"

namespace satchel {

namespace {

const char kDialogFrame[] = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";  // single sides, double top

// The dialogs used unless set_save_dialogs installs others; the menus here block until an item
// ends them and return that item's value.
class ScreenSaveDialogs : public SaveDialogs {
 public:
  // Builds its window for this one call. If WSCRMAXX gives 79, cx is 39 and the window spans
  // columns 11 to 67.
  int choose_source(const std::string& heading) override {
    show_key_bar(dialog_keys);
    const int cx = WSCRMAXX() / 2;
    const int cy = WSCRMAXY() / 2;
    const int window = WDEFINE(cx - 28, cy - 3, cx + 28, cy + 1, 10, 0x83, kDialogFrame, nullptr);
    // Without a window nothing can be asked, so this counts as a cancel.
    if (window == 0) return kExistingCancel;
    keep_centred(window);
    WSETCURCOLOR(window, 4);
    WCPUTS(window, 0, (heading + " from").c_str());
    WHLINE(window, 0, 1, -1, 0);
    WACTIVE(window);
    const int menu = WMENUDEFINE(window, WMENU_HORIZONTAL);
    WMENUITEM(menu, 5, 2, "[ Marked Msgs ]", 'M', kSourceMarked, WMENU_ENDS, nullptr);
    WMENUITEM(menu, 22, 2, "[ Current Msg ]", 'C', kSourceCurrent, WMENU_ENDS, nullptr);
    WMENUITEM(menu, 39, 2, "[ Cancel ]", 0, -1, WMENU_ENDS, nullptr);
    const int answer = WMENUGET(menu, kSourceMarked);
    // The menu was defined on the window, so it goes first.
    WMENURELEASE(menu);
    WRELEASE(window);
    return answer;
  }

  int choose_target(const std::string& title, const std::string& prompt,
                    std::string& path) override {
    return run_target_dialog(title, prompt, path);
  }

  // Borrows the main screen's window, so it is deactivated at the end, not released.
  int ask_existing(int kind, const std::string& path, const std::string& title) override {
    show_key_bar(dialog_keys);
    const ScreenWindow& box = main_screen().existing_file;
    WSETCURCOLOR(box.handle, 4);
    put_shown_centred(box.handle, 1, shown_name(shorten_path(path, 50)));
    WSETTITLE(box.handle, title.c_str());
    // The window outlives the call and the two kinds place their items differently (Overwrite at
    // column 6 or 8), so the row is cleared of the last call's items.
    WSETXY(box.handle, 0, 4);
    WCLEARLINE(box.handle);
    WACTIVE(box.handle);
    const int menu = WMENUDEFINE(box.handle, WMENU_HORIZONTAL);
    // The preselected answer keeps the existing file's contents: Append here, NextFree for stored
    // messages. The key A means All there but Append here.
    int start = kExistingAppend;
    if (kind == kTargetStored) {
      WMENUITEM(menu, 6, 4, " Overwrite ", 'O', kExistingOverwrite, WMENU_ENDS, nullptr);
      WMENUITEM(menu, 18, 4, " All ", 'A', kExistingAll, WMENU_ENDS, nullptr);
      WMENUITEM(menu, 24, 4, " NextFree ", 'N', kExistingNextFree, WMENU_ENDS, nullptr);
      WMENUITEM(menu, 35, 4, " Cancel ", 'C', kExistingCancel, WMENU_ENDS, nullptr);
      start = kExistingNextFree;
    } else {
      WMENUITEM(menu, 8, 4, " Overwrite ", 'O', kExistingOverwrite, WMENU_ENDS, nullptr);
      WMENUITEM(menu, 20, 4, " Append ", 'A', kExistingAppend, WMENU_ENDS, nullptr);
      WMENUITEM(menu, 29, 4, " Cancel ", 'C', kExistingCancel, WMENU_ENDS, nullptr);
    }
    const int answer = WMENUGET(menu, start);
    WMENURELEASE(menu);
    WDEACTIVE(box.handle);
    return answer;
  }

  int edit_new_header(NewPacketSettings& settings) override { return run_header_dialog(settings); }
};

ScreenSaveDialogs screen_dialogs;
// Never null, so save_dialogs() can dereference it unchecked.
SaveDialogs* installed = &screen_dialogs;

}  // namespace

// Keeps only the pointer: the caller still owns `dialogs` and must keep it alive while installed.
// Null brings back the screen dialogs; passing the returned pointer later restores the earlier
// ones.
SaveDialogs* set_save_dialogs(SaveDialogs* dialogs) {
  SaveDialogs* previous = installed;
  installed = dialogs != nullptr ? dialogs : &screen_dialogs;
  return previous;
}

SaveDialogs& save_dialogs() {
  return *installed;
}

}  // namespace satchel
