// Control lines of message texts: the scanner that completes a message's area and addresses,
// and the kind (colour) of each text line.
#pragma once
#include <cstddef>
#include <cstdio>

#include "model/message.h"

namespace satchel {

// Line kinds, each also the colour number the line is painted with.
enum LineKind {
  kLineArea = 4,     // "AREA:" first line
  kLineClosing = 5,  // tear or origin line that closes the message
  kLineSeenBy = 7,
  kLineText = 9,
  kLineQuote = 10,
  kLineKludge = 11,
};

// Feeds line `index` (from 0, in order) of `message`'s text to the scanner; with `line`
// nullptr it finishes the message: completes `orig` and `dest` and resets the scanner.
void scan_control_line(const char* line, int index, Message& message);
// False when scan_control_line would pass over line `index` of `length` bytes at `line` (not
// NUL-terminated) without a look: a caller holding the text in memory need not make it a
// C string for the scanner.
bool control_line_matters(const char* line, std::size_t length, int index);
// The same for a line after the first that begins with ^A: false when the scanner passes over
// it, told by its first bytes (the `length` bytes at `kludge`, after the ^A, which may run on
// past the end of the line).
bool kludge_matters(const char* kludge, std::size_t length);
// True when scan_control_line passes over every line after the first that does not begin
// with ^A, for the rest of the message: a caller may then look for those lines alone.
bool only_kludges_matter();
// Notes the character set a control line declares (CHRS, CHARSET or CODEPAGE), for a line
// the scanner is not otherwise given; the message takes it when it is finished.
void scan_charset_line(const char* line);
// Forgets what the scanner saw of an unfinished message.
void reset_control_line_scan();

// Where a line was read, for the look-ahead that decides whether a tear or origin line
// closes its message.
struct LinePlace {
  std::FILE* stream = nullptr;  // the line reader's stream, positioned just after the line
  long start = 0;               // file offset of the line's first byte
  bool last = false;            // the line ended its message (NUL) or the data
  // A text held in memory instead of a stream: the bytes after the line, and whether the
  // data goes on beyond them.
  const char* rest = nullptr;
  std::size_t rest_size = 0;
  bool more_after_rest = false;
};

// Kind of line `index` of a text. A tear or origin line looks at the following lines, in
// memory or through the line reader, which is afterwards exactly where it was, its tell
// included; it never reads past a line that ended the message. Without a stream or held
// bytes, such a line closes.
int line_kind(int index, const char* line, const LinePlace& place);

}  // namespace satchel
