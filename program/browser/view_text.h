// The display lines of the message shown in the viewer: the list's current message of the
// file the screens show, read and wrapped by model/view_lines.h.
#pragma once
#include <string>

#include "model/view_lines.h"

namespace satchel {

// The lines the viewer shows.
ViewText& view_text();

// Builds the display lines of the list's current message for rows `width` + 1 wide.
// With `scan`, the control lines are scanned again and complete the message's addresses
// (stored messages, whose addresses are taken when they are viewed). 0, 8 out of memory,
// 30 the header of a stored message cannot be read, 110 it cannot be opened.
int load_view_text(bool scan, int width);
// The same for the viewer's text window.
int load_view_text(bool scan);
// Loads the stored message at `path` as the list's only message and its viewer text, with the
// control lines scanned: load_stored_message's result, else load_view_text's.
int load_stored_message_view(const std::string& path);
// Wraps the lines again for rows `width` + 1 wide; the first row shows the same place of the
// text as before (the row holding the character that began it).
void rewrap_view_text(int width);
// Frees the display lines.
void free_view_text();

}  // namespace satchel
