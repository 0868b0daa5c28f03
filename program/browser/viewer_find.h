// Find in the viewer: the shown text searched from the current line, the match scrolled
// into view and highlighted, then on into the following messages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace satchel {

// F7 (`ask`: the dialog first) and Shift-F7 in the viewer. A match in the shown message is
// scrolled to and highlighted, and `repaint` draws the page. True when the next match lies in
// another message: the viewer then ends with MKEY_SHIFT_F7 and the list opens
// found_message_index() (the viewer shows the match when it starts).
bool find_in_viewer(bool ask, const std::function<void()>& repaint);
int found_message_index();

// When the viewer starts, before it paints: scrolls to the match the search found in this
// message and highlights it (true when the search went on from the first message, to be
// told once the page is painted); for any other start, forgets the last highlight.
bool start_viewer_find();

// Gives the match its highlight where it lies on display line `line`, painted on `row`.
void paint_found_text(int window, int row, std::size_t line);

}  // namespace satchel
