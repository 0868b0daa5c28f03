// Reading one packed message: after the separator word come
//   0 orig node   2 dest node   4 orig net   6 dest net   8 attributes   10 cost
//  12 date and time, 20 bytes NUL-padded
//  32 to-name, from-name, subject and text, each ended by a NUL
#include "model/packed_message_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/control_lines.h"
#include "model/memory_lines.h"
#include "model/message.h"
#include "model/undeclared_charset.h"
#include "util/little_endian.h"

namespace satchel {

namespace {

// One packed message's names and text, held in memory from the end of its fixed fields:
// `size` bytes reach past the NUL that ends its text, or to the end of the file.
struct HeldMessage {
  const char* data;
  std::size_t size;
  bool more_after;  // the file goes on beyond the held bytes
  std::size_t pos = 0;
  // Where the first four NULs lie (ending the names, the subject and the text when the fields
  // hold no line breaks), when the held bytes reach the fourth.
  std::array<std::size_t, 4> nuls{};
  bool nuls_known = false;

  bool next_line(TextLine& line) { return read_memory_line(data, size, more_after, pos, line); }
  // The first NUL from `pos` on, or nullptr when the held bytes have none.
  const char* next_nul() const {
    if (nuls_known)
      for (std::size_t nul : nuls)
        if (nul >= pos) return data + nul;
    return static_cast<const char*>(std::memchr(data + pos, '\0', size - pos));
  }
};

// One of the names or the subject; `ended` tells whether its line was ended, not cut off by
// the end of the file.
HeldText read_field(MailFile& file, HeldMessage& held, size_t keep, bool& ended) {
  TextLine line;
  const bool got = held.next_line(line);
  ended = line.terminator != FIDOMSG_END_OF_DATA;
  if (!got) return {};
  // The line reader keeps at most kPackedLineBufferSize - 2 bytes of a line.
  return keep_text(
      file, std::string_view(
                held.data + line.start,
                std::min({line.length, keep, static_cast<size_t>(kPackedLineBufferSize - 2)})));
}

void fill_fixed_fields(MailFile& file, Message& message, const unsigned char* fixed) {
  message.orig.net = bramble::get_le16(fixed + 4);
  message.orig.node = bramble::get_le16(fixed + 0);
  message.dest.net = bramble::get_le16(fixed + 6);
  message.dest.node = bramble::get_le16(fixed + 2);
  message.attributes = bramble::get_le16(fixed + 8);
  const char* date = reinterpret_cast<const char*>(fixed + kPackedDateAt);
  message.date_time = keep_text(file, std::string_view(date, strnlen(date, kMaxDateLength)));
}

// The rest of the text from `held.pos`, line `index` on, once only its ^A lines can matter
// to the scanner: they are found with memchr and the other lines are passed over. Leaves
// `held.pos` where reading line by line would; false when the data ended before the NUL.
bool scan_remaining_kludges(MessageScan& scan, Message& message, char* buffer, HeldMessage& held,
                            int index) {
  const char* text = held.data + held.pos;
  const char* nul = held.next_nul();
  const char* end = nul != nullptr ? nul : held.data + held.size;
  for (const char* at = text; at < end; ++at) {
    at = static_cast<const char*>(std::memchr(at, '\x01', static_cast<size_t>(end - at)));
    if (at == nullptr) break;
    // Every byte after a CR or LF starts a line, whether the break was one byte or two.
    if (at != text && at[-1] != '\r' && at[-1] != '\n') continue;
    if (!kludge_matters(at + 1, static_cast<std::size_t>(end - at - 1))) continue;
    std::size_t pos = static_cast<std::size_t>(at - held.data);
    TextLine line;
    read_memory_line(held.data, held.size, held.more_after, pos, line);
    scan.scan_line(copy_line(held.data, line, buffer, kPackedLineBufferSize - 1), index, message);
  }
  held.pos = nul != nullptr ? static_cast<std::size_t>(nul - held.data) + 1 : held.size;
  return nul != nullptr;
}

// Reads the text lines of `message` up to the text's NUL, feeding the control-line scanner.
// False when the data ended first. The quick view's lines are made when a message is shown.
bool read_text(MessageScan& scan, Message& message, char* buffer, HeldMessage& held) {
  bool closed = false;
  for (int index = 0;; ++index) {
    if (index > 0 && scan.only_kludges_matter()) {
      closed = scan_remaining_kludges(scan, message, buffer, held, index);
      break;
    }
    TextLine line;
    bool got = held.next_line(line);
    closed = line.terminator == 0;  // also when the NUL closes an empty last line at the end
    if (!got) break;
    bool last = line.terminator == 0 || line.terminator == FIDOMSG_END_OF_DATA;
    // Most lines are plain text the scanner passes over: only the others are copied.
    if (control_line_matters(held.data + line.start, line.length, index))
      scan.scan_line(copy_line(held.data, line, buffer, kPackedLineBufferSize - 1), index, message);
    if (last) break;
  }
  scan.scan_line(nullptr, 0, message);
  return closed;
}

// How far the NULs that end the names and the subject are first looked for without memchr.
constexpr std::size_t kShortFieldsReach = 160;

// The offsets of the first NULs among the `size` bytes at `data`, at most `most` of them, into
// `offsets`; how many were found. Sixteen bytes are looked at a time where SSE2 is there.
int find_short_nuls(const char* data, std::size_t size, std::size_t* offsets, int most) {
  int found = 0;
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i nul = _mm_setzero_si128();
  for (; size - at >= 16 && found < most; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, nul)));
    for (; mask != 0 && found < most; mask &= mask - 1)
      offsets[found++] = at + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  if (found == most) return found;
#endif
  for (; at < size && found < most; ++at)
    if (data[at] == '\0') offsets[found++] = at;
  return found;
}

// Holds the message whose names start at `names`: it ends at the latest with the fourth NUL
// (one each for the to-name, from-name, subject and text), and one byte more tells whether
// an empty last line counts.
HeldMessage hold_message(FileWindow& window, long names) {
  std::array<std::size_t, 4> nuls{};
  // The names and the subject are short, too short for a memchr call each to pay.
  const std::size_t short_held =
      window.end() > names ? std::min<std::size_t>(window.end() - names, kShortFieldsReach) : 0;
  const int found = find_short_nuls(window.at(names), short_held, nuls.data(), 3);
  long last_nul = found > 0 ? names + static_cast<long>(nuls[found - 1]) : names - 1;
  for (std::size_t i = static_cast<std::size_t>(found); i < nuls.size(); ++i) {
    std::size_t& nul = nuls[i];
    last_nul = window.find('\0', last_nul + 1);
    if (last_nul < 0) break;
    nul = static_cast<std::size_t>(last_nul - names);
  }
  if (last_nul >= 0) window.reach(last_nul + 2);
  HeldMessage held{window.at(names), static_cast<size_t>(window.end() - names),
                   !window.file_ended()};
  held.nuls = nuls;
  held.nuls_known = last_nul >= 0;
  return held;
}

}  // namespace

PackedMessageRead read_packed_message(MessageScan& scan, FileWindow& window, long position,
                                      char* buffer) {
  MailFile& c = scan.file();
  PackedMessageRead read;
  unsigned char fixed[kPackedFixedSize];
  std::memcpy(fixed, window.at(position), kPackedFixedSize);

  Message* message = add_message(c);
  if (message == nullptr) {
    read.result = 8;
    return read;
  }
  message->location = position;
  fill_fixed_fields(c, *message, fixed);

  const long names = position + static_cast<long>(kPackedFixedSize);
  HeldMessage held = hold_message(window, names);
  bool ended = false;
  message->to = read_field(c, held, kMaxNameLength, ended);
  message->from = read_field(c, held, kMaxNameLength, ended);
  message->subject = read_field(c, held, kMaxSubjectLength, ended);
  if (!ended) c.cut_before_text = message;
  message->text_offset = names + static_cast<long>(held.pos);
  const std::size_t text_start = held.pos;
  bool closed = read_text(scan, *message, buffer, held);
  if (message->charset == 0) {
    const std::size_t text_end = held.pos - (closed ? 1 : 0);
    choose_undeclared_charset(*message,
                              std::string_view(held.data + text_start, text_end - text_start));
  }

  // A text cut off by the end of the file has no NUL: every byte up to the end is text.
  read.next = names + static_cast<long>(held.pos);
  message->text_length = std::max(0L, read.next - message->text_offset - (closed ? 1 : 0));
  read.whole = ended && closed;
  ++c.message_count;
  return read;
}

}  // namespace satchel
