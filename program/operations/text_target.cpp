// Writing the chosen messages as plain text for reading or printing.
#include "operations/text_target.h"

#include <bramble.h>

#include <cerrno>
#include <cstdio>

#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "model/message_file.h"
#include "model/message_text.h"
#include "operations/held_target.h"
#include "operations/progress_display.h"
#include "operations/save_dialogs.h"
#include "operations/target_append.h"
#include "model/text_lines.h"
#include "operations/work_file.h"
#include "screen/open_file.h"

namespace satchel {

namespace {

// Exports the marked messages of the loaded collection as text. write_text_target chooses where
// the bytes go, the end of the held target or a work file that then takes the target's place, and
// both ways share the same loop over the messages. The new text is put in place only after the
// loop has succeeded. write_text_message returns 29 for a failed write and 30 for a failed read
// without a message; its caller in the loop shows it.
constexpr std::size_t kRuleWidth = 79;
constexpr char kRule = '\xC4';  // the single horizontal line of code page 437
constexpr char kLineEnd[] = "\r\n";

// Written by length, so a zero byte inside the line does not cut it short.
bool put_line(std::FILE* out, const std::string& line) {
  return std::fwrite(line.data(), 1, line.size(), out) == line.size() &&
         std::fputs(kLineEnd, out) != EOF;
}

std::string format(const char* format, const std::string& a, const std::string& b,
                   const std::string& c = {}) {
  // The first call only measures; the buffer gets one byte more for the terminator, which is
  // dropped again below.
  const int size = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str(), c.c_str());
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, a.c_str(), b.c_str(), c.c_str());
  text.pop_back();
  return text;
}

std::string address_text(const FidoAddress& address) {
  char buffer[64];
  return FIDOADDR2STR(&address, buffer);
}

// Writes the chosen messages as text to `out`, showing the progress. 0 or a reported result.
int write_text_messages(std::FILE* out, const std::string& target) {
  int result = 0;
  int written = 0;
  std::string failed = collection().path;
  for (const Message* m = collection().head; result == 0 && m != nullptr; m = m->next) {
    if (m->mark == ' ') continue;
    show_progress(written++);
    TextRange range;
    result = position_message_text(collection(), *m, &range);
    if (result != 0) break;  // reported
    // Stored messages have a file each, so a read error must name the current one; for a packet
    // the collection's path stays.
    if (!source_is_packet(collection())) failed = m->location_path;
    result = write_text_message(*m, range, out);
    // Saved at once, since closing the message file may change errno before the reason is shown.
    const int error = errno;
    if (!source_is_packet(collection())) close_message_file(collection());
    if (result == 30) show_error("Error read file '%s'", shorten_path(failed, 50).c_str());
    if (result == 29)
      show_error("Error write to file '%s':\n%s", shorten_path(target, 50).c_str(),
                 reason_text(error).c_str());
  }
  if (written > 0) show_progress(-1);
  return result;
}

}  // namespace

int write_text_message(const Message& message, const TextRange& range, std::FILE* out) {
  // "Netmail" gives 10 bytes, filled up with 69 of the rule; an area name over 76 bytes is cut.
  std::string rule =
      std::string(1, kRule) + " " + std::string(message.area.value_or("Netmail")) + " ";
  rule.resize(kRuleWidth, kRule);
  // Names are cut to their fields; addresses are padded but never cut.
  const bool ok =
      put_line(out, rule) &&
      put_line(out, format(" From : %-36.36s%-15s %s", message.from, address_text(message.orig),
                           message.date_time)) &&
      put_line(out, format(" To   : %-36.36s%-20s", message.to, address_text(message.dest))) &&
      put_line(out, " Subj : " + std::string(message.subject)) &&
      put_line(out, std::string(kRuleWidth, kRule));
  if (!ok) return 29;

  TextLines lines(collection().stream, range.start, range.limit);
  std::string line;
  char terminator = 0;
  while (lines.next(line, terminator)) {
    // No line break ended this piece, so it is the end of the text.
    const bool last = terminator != '\r' && terminator != '\n';
    if (last && line.empty()) break;  // the empty piece after a final line break
    if (!line.empty() && line[0] == '\x01') line[0] = '@';
    if (!put_line(out, line)) return 29;
    if (last) break;
  }
  // Checked after the loop so that text cut short by a failed read does not pass as complete.
  if (lines.read_error()) return 30;
  return put_line(out, "") ? 0 : 29;
}

int write_text_target(const std::string& path, int answer) {
  // An existing target is held from here until the new text is in place.
  HeldTarget held;
  int result = answer != kExistingNone ? held.hold(path) : 0;
  if (result == 0 && answer == kExistingOverwrite) result = held.check_replaceable();
  if (result != 0) return result;
  if (answer == kExistingAppend) {
    TargetAppend append;
    // Starting at the held size leaves no old byte to be replaced.
    result = append.begin(held, static_cast<long>(held.identity().size));
    if (result == 0) result = write_text_messages(append.stream(), path);
    if (result == 0) result = append.finish();
    return result;
  }
  WorkFile work;
  result = work.create(path);
  if (result == 0) result = write_text_messages(work.stream(), path);
  if (result == 0) result = work.finish();
  // Given the held identity, commit replaces only that unchanged file; given null, it fails if a
  // file has appeared at the path meanwhile.
  if (result == 0) result = work.commit(answer == kExistingOverwrite ? &held.identity() : nullptr);
  return result;
}

}  // namespace satchel
