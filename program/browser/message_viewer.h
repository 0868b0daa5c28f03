// The message viewer: one message on the full screen with its header, wrapped and coloured
// text, and the keys to scroll, step through the list and mark.
#pragma once
#include <cstdint>
#include <string>

namespace satchel {

// Shows the list's current message (its display lines already loaded) and runs the key loop.
// Returns 27 (closed), 0x4B00 (open the previous message), 0x4D00 (open the next), 0x3D00
// (Load: choose another file) or 0x5A00 (open the message a search found: viewer_find.h).
std::uint32_t run_viewer(const std::string& path);

// Clears row `row` of `window` and writes UTF-8 `text` in colour `kind`, cut to `width`
// characters; a leading 0x01 is not shown.
void paint_line(int window, int row, int width, const std::string& text, int kind);

// The current message's attribute abbreviations on the viewer header's bottom frame.
void show_attributes();

// The first line of the viewer header: "1 - 12  (name.pkt)" padded to 30 characters.
std::string viewer_position_text(int index, unsigned count, const std::string& path);

}  // namespace satchel
