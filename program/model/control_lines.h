// Control lines of message texts: the scanner that completes a message's area and addresses,
// and the kind (colour) of each text line.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

#include "fido/control_line_addresses.h"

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

// What one reading of messages keeps from line to line and message to message: the scanner's
// view of the message being read and the character set of the last charset line met (the
// messages of a packet mostly repeat one). Each reading has its own; a thread reading part of
// a packet makes one for its part.
class MessageScan {
 public:
  // Area tags are kept in `file`; echomail of a packet (`file.kind`) takes what its control
  // lines leave open from the file's packet header.
  explicit MessageScan(MailFile& file) : file_(file) {}

  MailFile& file() { return file_; }
  // Feeds line `index` (from 0, in order) of `message`'s text to the scanner; with `line`
  // nullptr it finishes the message: completes `orig` and `dest` and resets the scanner.
  void scan_line(const char* line, int index, Message& message);
  // True when scan_line passes over every line after the first that does not begin with ^A,
  // for the rest of the message: a caller may then look for those lines alone.
  bool only_kludges_matter() const;
  // Notes the character set a control line declares (CHRS, CHARSET or CODEPAGE), for a line
  // the scanner is not otherwise given; the message takes it when it is finished.
  void scan_charset_line(const char* line);
  // Forgets what the scanner saw of an unfinished message.
  void reset();

 private:
  void scan_charset(const char* line);
  void start_addresses(const Message& message);
  void finish_message(Message& message);

  struct State {
    bramble::ControlLineAddresses addresses;
    // The addresses of the message being scanned in the form the library's scanner works on;
    // its record takes them back when the scan is finished.
    const Message* message = nullptr;
    FidoAddress orig{};
    FidoAddress dest{};
    int chrs_charset = 0;      // the first known CHRS or CHARSET line
    int codepage_charset = 0;  // the first known CODEPAGE line
  };

  MailFile& file_;
  State state_;
  std::string last_charset_line_;
  int last_charset_ = 0;
};

// False when MessageScan::scan_line would pass over line `index` of `length` bytes at `line`
// (not NUL-terminated) without a look: a caller holding the text in memory need not make it a
// C string for the scanner.
bool control_line_matters(const char* line, std::size_t length, int index);
// The same for a line after the first that begins with ^A: false when the scanner passes over
// it, told by its first bytes (the `length` bytes at `kludge`, after the ^A, which may run on
// past the end of the line).
bool kludge_matters(const char* kludge, std::size_t length);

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
