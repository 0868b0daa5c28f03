// Alt-R, Alt-D and the damaged ranges on the header frame.
#include "browser/damage_view.h"

#include <bramble.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "browser/message_list.h"
#include "model/message.h"
#include "model/packet_salvage.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"
#include "screen/screen_text.h"

namespace satchel {

namespace {

constexpr char kSingleHorizontal = '\xC4';                       // ─
const char kRangesFrame[] = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";  // ┌─┐│┘─└│
const char kRangesTitle[] = " Damaged ranges ";
constexpr int kRangesScheme = 9;
// The frame text runs from here to just before the read-only marker.
constexpr int kRangesFrom = 5;
// Columns left free at the right: a client width of 80 leaves 80 - 5 - 5 = 70 for the text.
constexpr int kRangesGap = 5;

}  // namespace

// Reads the packet a second time, now past its damage, then rebuilds the list and the panels
// around it. Once that has been done, the same call shows the ranges instead. MKEY_ESC comes back
// only when the read failed.
std::int32_t read_past_damage_in_list() {
  MailFile& c = collection();
  if (collection().kind != FileKind::kPacket || !c.packet_damaged) {
    user_prompts().show_notice("The packet is not damaged.");
    return MKEY_NONE;
  }
  if (c.salvaged) {
    show_damaged_ranges();
    return MKEY_NONE;
  }
  const int result = read_past_damage(collection(), configured_read_options());
  if (result != 0) {
    if (result == 8)
      show_error("Not enough memory.");
    else
      show_error("Error read file '%s'", shorten_path(c.path, 50).c_str());
    program_state().reload_requested = true;  // the list no longer matches what was loaded
    return MKEY_ESC;
  }
  ListState& list = list_state();
  // Reset before the rebuild, so that no count or pointer from the old list carries over into the
  // new one.
  list.marked_count = 0;
  list.current_message = nullptr;
  rebuild_message_list();
  // A list_id of 0 means there is no list to redraw.
  if (list.list_id != 0) WPSHOW(list.list_id, 0, 1, 0, 0);
  list_on_current(0);
  fill_header_panel();
  show_marked_count();
  unsigned recovered = 0;
  // Counted from the flags along the message chain, so messages read without salvage are left out.
  for (const Message* m = c.head; m != nullptr; m = m->next) recovered += m->recovered ? 1 : 0;
  char text[96];
  const std::size_t ranges = c.damaged_ranges.size();
  std::snprintf(text, sizeof text, "Recovered %u %s; %zu damaged %s (Alt-D).", recovered,
                recovered == 1 ? "message" : "messages", ranges, ranges == 1 ? "range" : "ranges");
  user_prompts().show_notice(text);
  return MKEY_NONE;
}

void show_damaged_ranges() {
  const MailFile& c = collection();
  if (!c.salvaged) {
    // An undamaged packet gets no notice at all.
    if (c.packet_damaged) user_prompts().show_notice("Alt-R reads past the damage first.");
    return;
  }
  std::vector<std::string> rows;
  for (const DamagedRange& range : c.damaged_ranges) {
    std::string row = " ";  // appended: GCC 12 at -O3 warns falsely on `" " + std::string`
    row += damaged_range_text(range);
    rows.push_back(row);
  }
  if (rows.empty()) return;
  // Each node points into the characters of a row and to the next node. Both vectors therefore
  // have their final size before any address is taken, and must outlive the list.
  std::vector<ListNode> nodes(rows.size());
  for (std::size_t i = 0; i < nodes.size(); ++i)
    nodes[i] = ListNode{0, rows[i].data(), nullptr, i + 1 < nodes.size() ? &nodes[i + 1] : nullptr};

  show_key_bar(dialog_keys);
  const int w = WSCRMAXX();
  const int h = WSCRMAXY();
  // At least 8 screen rows stay outside the list. With 25 rows and 3 ranges, half is 1 and the
  // frame runs from row 10 to 14 with 3 rows inside; 30 ranges are held to 17 rows and scroll.
  const int half = std::min(h - 8, static_cast<int>(rows.size())) / 2;
  const int window = WDEFINE(w / 2 - 25, h / 2 - half - 1, w / 2 + 24, h / 2 + half + 1,
                             kRangesScheme, 0x83, kRangesFrame, kRangesTitle);
  if (window != 0)
    WSETLAYOUT(window, WLAYOUT_CENTRE, WLAYOUT_CENTRE, WLAYOUT_CENTRE, WLAYOUT_CENTRE);
  const int list = WPDEFINE(window, nodes.data(), 1);
  WPACTIVE(list);
  // The list goes before the window it was defined in.
  WPRELEASE(list, 1);
  WRELEASE(window);
  show_key_bar(message_list_keys);
}

// Builds a text such as " Damaged: 0x200 (40) " for a range of 40 at offset 512. Without salvaged
// ranges the text stays empty but is still passed on.
void put_damaged_ranges(int window, int client_width) {
  const int room = client_width - kRangesFrom - kRangesGap;
  if (room <= 0) return;
  const MailFile& c = collection();
  std::string text;
  if (c.salvaged && !c.damaged_ranges.empty()) {
    text = " Damaged:";
    for (std::size_t i = 0; i < c.damaged_ranges.size(); ++i) {
      const DamagedRange& range = c.damaged_ranges[i];
      char piece[48];
      std::snprintf(piece, sizeof piece, "%s 0x%lX (%ld)", i == 0 ? "" : ",",
                    static_cast<unsigned long>(range.offset), range.length);
      // What does not fit is left to Alt-D; " .." says that more follow.
      if (static_cast<int>(text.size() + std::char_traits<char>::length(piece) + 4) > room) {
        // The 4 in the test above reserves room for these three characters and the closing blank.
        text += " ..";
        break;
      }
      text += piece;
    }
    text += ' ';
    // Matters only in a narrow window: " Damaged: .. " alone takes 13 characters, so a smaller
    // room cuts it.
    if (static_cast<int>(text.size()) > room) text.resize(static_cast<std::size_t>(room));
  }
  put_frame_text(window, 0, kRangesFrom, 4, text, kSingleHorizontal, room);
}

}  // namespace satchel
