// The display lines of a message's text: read from its file, given the kind (colour) of each
// source line, decoded to UTF-8 and wrapped to the text window.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "model/message.h"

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

// Builds into `text` the display lines of `message` of `file` for rows `width` + 1 wide, the
// text decoded from the message's character set, else from `code_page`. With `scan`, the
// control lines are scanned again and complete the message's addresses (stored messages, whose
// addresses are taken when they are viewed). A stored message's own file is opened for it and
// closed again. 0, 8 out of memory, 30 the header of a stored message cannot be read, 110 it
// cannot be opened.
int load_view_lines(MailFile& file, Message& message, bool scan, int width, int code_page,
                    ViewText& text);
// Wraps the lines again for rows `width` + 1 wide; the first row shows the same place of the
// text as before (the row holding the character that began it).
void rewrap_view_lines(ViewText& text, int width);
// Frees the display lines.
void free_view_lines(ViewText& text);

}  // namespace satchel
