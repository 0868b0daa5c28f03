// Shows the main screen's error box, then asks the question box eight times, writing each
// answer into the message list window, for the terminal tests; any key then ends it.
#include <cstdio>

#include "base/config.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "bramble.h"
#include "screen/main_screen.h"
#include "screen/message_boxes.h"

using namespace satchel;

int main() {
  MTERMSTART();
  load_defaults(live_config());
  build_main_screen(live_config(), true);
  install_screen_prompts();
  const MainScreen& screen = main_screen();
  for (const ScreenWindow* w :
       {&screen.list_header, &screen.message_list, &screen.subject, &screen.key_bar}) {
    WACTIVE(w->handle);
  }
  show_key_bar(message_list_keys);

  show_error("Error structure in '%s'\nIncomplete pkt. Rest of packet ignored.",
             shorten_path("/home/sysop/fido/inbound/unpacked/today/0000fff0.pkt", 40).c_str());
  for (int n = 1; n <= 8; ++n) {
    int answer = ask_question("Selected 1 file.", "Delete?");
    show_key_bar(message_list_keys);
    WPRINTS(screen.message_list.handle, 0, n - 1, "");
    WPRINTF(screen.message_list.handle, "Answer %d: %d", n, answer);
  }
  WPRINTS(screen.message_list.handle, 0, 9, "Done: any key ends");
  MGETKEY(0);
  close_main_screen();
  return 0;
}
