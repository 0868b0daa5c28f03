// The display lines of the message shown in the viewer: its text read from the open file,
// wrapped to the text window and given the kind (colour) of its source line.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace satchel {

struct ViewLine {
  int kind = 0;      // line kind of the source line, also its colour number
  std::string text;  // this row's piece of the source line, as UTF-8
};

struct ViewText {
  std::vector<ViewLine> lines;
  int top = 0;  // the display line on the text window's first row
  // The message's lines as UTF-8 before wrapping, and for each display line the source line
  // and the byte where its piece starts: a new width wraps them again.
  std::vector<ViewLine> source;
  std::vector<std::pair<std::size_t, std::size_t>> places;
  // The place the first row began at when the user last moved the text, and the row that
  // holds it since the last new width: wrapped again and again, the text keeps that place
  // on its first row instead of drifting back a row's start each time.
  std::pair<std::size_t, std::size_t> anchor{};
  int anchor_top = -1;  // -1: none yet
};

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
