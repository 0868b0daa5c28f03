// satchel --dump and --list: a packet, a stored message or a message directory written to
// standard output as UTF-8 text, with no terminal needed.
#pragma once
#include <string>

namespace satchel {

enum class DumpStyle {
  kFull,  // the packet header, then every message with its header fields and text lines
  kList,  // one tab-separated line per message: number, from, to, area, subject
};

// Writes `path` in `style` and returns the exit code: 0; 1 when the file cannot be opened or
// is no packet, stored message or message directory; 2 when it is damaged (what was read is
// written, then the reader's message goes to standard error). With `find_text`, only the
// messages holding it (in a header field or the text, case ignored) are written.
int run_text_dump(const std::string& path, DumpStyle style,
                  const std::string* find_text = nullptr);

}  // namespace satchel
