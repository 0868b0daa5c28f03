// Reading a damaged packet past its damage.
//
// A packed message is the type word 2, 32 fixed bytes (nets, nodes, attributes, cost and a
// 20-byte date), then the to-name, from-name, subject and text, each ended by a NUL; the end
// word 0 closes the packet. Up to the first place where that order breaks, the walk reads as
// the plain packet reader does (which also ends a name or the subject at a line end), so
// every message that reader lists comes back as it stands. Past that place it looks for the
// next message whose own fields read soundly and after which the packet carries on: another
// such message, the end word, or the end of the file.
#include "fido/packet_salvage.h"

#include <algorithm>
#include <cstring>

#include "util/little_endian.h"

namespace bramble {

namespace {

constexpr std::size_t kFixedBytes = 34;  // with the type word
constexpr std::size_t kDateAt = 14;
constexpr std::size_t kDateBytes = 20;
// A name or subject past damage longer than these is none.
constexpr std::size_t kNameLimit = 36;
constexpr std::size_t kSubjectLimit = 72;
// The format's fields hold 36 and 72 bytes with the NUL: what is longer may hold the next.
constexpr std::size_t kNameFits = 35;
constexpr std::size_t kSubjectFits = 71;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr unsigned char kCtrlZ = 0x1A;

bool is_line_end(unsigned char ch) {
  return ch == '\r' || ch == '\n';
}

// A message as the plain packet reader reads it: each name and the subject end at a NUL or a
// line end (CR LF and LF CR count as one), the text at its NUL.
struct PlainRead {
  std::size_t text_start = 0;
  std::size_t end = 0;           // just after the text's NUL, or the end of the file
  std::size_t closing_nuls = 0;  // the file ended before these NULs did
  bool line_ends_in_fields = false;
  bool fields_too_long = false;  // a name or the subject longer than the format allows
};

// A message as its own NUL-ended fields read.
struct OwnRead {
  bool fields_sound = false;  // names and subject NUL-ended within their limits
  bool cut = false;           // the file ends inside the text
  bool clean = false;         // a date that reads as whole, and a text that holds a line end
  std::size_t text_start = 0;
  std::size_t end = 0;  // just after the text's NUL, or the end of the file when cut
};

bool is_digit(unsigned char ch) {
  return ch >= '0' && ch <= '9';
}

// H:MM or HH:MM, with :SS or not.
bool is_time(const unsigned char* from, const unsigned char* to) {
  const unsigned char* colon = std::find(from, to, ':');
  const std::ptrdiff_t hour = colon - from;
  if (colon == to || hour < 1 || hour > 2 || !std::all_of(from, colon, is_digit)) return false;
  for (const unsigned char* part = colon + 1;; part += 3) {
    if (to - part < 2 || !is_digit(part[0]) || !is_digit(part[1])) return false;
    if (to - part == 2) return true;
    if (part[2] != ':') return false;
  }
}

// Whether the date reads as a whole one: printable, from its first character on (no blank
// first), with at least three words (day, month and year, in whatever form and order) and
// then a time: "01 Jan 86  02:34:56", "Mon  1 Jan 86 02:34", "2026-12-16 12:00:00". A start
// inside another message's fixed fields finds there node numbers and attribute words, or
// that message's date with its first characters cut off, and seldom reads so.
bool date_looks_whole(const unsigned char* date) {
  const unsigned char* nul = static_cast<const unsigned char*>(std::memchr(date, 0, kDateBytes));
  const unsigned char* end = nul != nullptr ? nul : date + kDateBytes;
  if (end == date || *date == ' ' ||
      std::any_of(date, end, [](unsigned char ch) { return ch < 0x20 || ch == 0x7F; }))
    return false;
  auto separates = [](unsigned char ch) {
    return ch == ' ' || ch == '-' || ch == '/' || ch == '.' || ch == ',';
  };
  int words = 0;
  for (const unsigned char* at = date; at < end;) {
    const unsigned char* word_end = std::find_if(at, end, separates);
    if (word_end > at) {
      if (std::find(at, word_end, ':') != word_end) return words >= 3 && is_time(at, word_end);
      ++words;
    }
    at = word_end + (word_end < end ? 1 : 0);
  }
  return false;
}

// Whether the date breaks its field: no NUL in its 20 bytes (what follows may have run into
// it), or bytes other than NULs after the NUL (what a zeroed block inside it leaves).
bool date_out_of_form(const unsigned char* date) {
  const unsigned char* nul = static_cast<const unsigned char*>(std::memchr(date, 0, kDateBytes));
  return nul == nullptr ||
         std::any_of(nul, date + kDateBytes, [](unsigned char ch) { return ch != 0; });
}

class Walk {
 public:
  Walk(const unsigned char* data, std::size_t size, const PieceSink& sink)
      : data_(data), size_(size), sink_(sink) {}

  int run();

 private:
  std::uint16_t word(std::size_t at) const { return get_le16(data_ + at); }
  PlainRead read_plain(std::size_t at) const;
  OwnRead read_own(std::size_t at) const;
  bool closes(std::size_t at) const;
  bool chains(std::size_t end) const;
  bool acceptable(const OwnRead& read) const {
    return read.fields_sound && (read.clean || chains(read.end));
  }
  bool whole(const OwnRead& read) const {
    return read.fields_sound && read.clean && chains(read.end);
  }
  bool runs_into_next(std::size_t end) const;
  std::size_t find_start(std::size_t from, std::size_t limit, bool only_whole) const;
  void read_past_damage(std::size_t at, std::size_t last_text);

  // Pieces go out one behind, so that a range found right after a message can still make it
  // a recovered one.
  void message(PieceKind kind, std::size_t offset, std::size_t length, std::size_t nuls = 0);
  void range(PieceKind kind, std::size_t offset, std::size_t length, bool touches = true);
  void flush();
  void close_at(std::size_t at);
  bool ends_at_line_end(const Piece& message) const;

  const unsigned char* data_;
  std::size_t size_;
  const PieceSink& sink_;
  Piece pending_{PieceKind::kMessage, 0, 0};
  bool has_pending_ = false;
  int result_ = 0;
};

PlainRead Walk::read_plain(std::size_t at) const {
  PlainRead read;
  std::size_t pos = at + kFixedBytes;
  int fields = 0;
  for (; fields < 3; ++fields) {
    const std::size_t field = pos;
    while (pos < size_ && data_[pos] != 0 && !is_line_end(data_[pos])) ++pos;
    if (pos - field > (fields < 2 ? kNameFits : kSubjectFits)) read.fields_too_long = true;
    if (pos == size_) break;
    const unsigned char ch = data_[pos++];
    if (is_line_end(ch)) {
      read.line_ends_in_fields = true;
      if (pos < size_ && is_line_end(data_[pos]) && data_[pos] != ch) ++pos;
    }
  }
  read.text_start = pos;
  if (fields < 3) {
    read.end = size_;
    read.closing_nuls = static_cast<std::size_t>(3 - fields) + 1;
    return read;
  }
  const void* nul = std::memchr(data_ + pos, 0, size_ - pos);
  if (nul == nullptr) {
    read.end = size_;
    read.closing_nuls = 1;
  } else {
    read.end = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - data_) + 1;
  }
  return read;
}

OwnRead Walk::read_own(std::size_t at) const {
  OwnRead read;
  if (size_ - at < kFixedBytes) return read;
  std::size_t pos = at + kFixedBytes;
  bool all_empty = true;
  bool fit = true;
  for (std::size_t limit : {kNameLimit, kNameLimit, kSubjectLimit}) {
    const std::size_t span = std::min(size_ - pos, limit + 1);
    const void* nul = std::memchr(data_ + pos, 0, span);
    if (nul == nullptr) return read;
    const unsigned char* end = static_cast<const unsigned char*>(nul);
    if (std::any_of(data_ + pos, end, [](unsigned char ch) { return ch < 0x20 && ch != '\t'; }))
      return read;
    all_empty = all_empty && end == data_ + pos;
    fit = fit && static_cast<std::size_t>(end - (data_ + pos)) <=
                     (limit == kNameLimit ? kNameFits : kSubjectFits);
    pos = static_cast<std::size_t>(end - data_) + 1;
  }
  read.text_start = pos;
  const void* nul = std::memchr(data_ + pos, 0, size_ - pos);
  read.cut = nul == nullptr;
  read.end = read.cut
                 ? size_
                 : static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - data_) + 1;
  const std::size_t text_end = read.cut ? size_ : read.end - 1;
  // Nothing in any field is nothing to save: a zeroed block reads so.
  if (all_empty && text_end == pos) return read;
  read.fields_sound = true;
  const std::size_t text = text_end - pos;
  const unsigned char* date = data_ + at + kDateAt;
  read.clean = fit && date_looks_whole(date) && !date_out_of_form(date) &&
               (std::memchr(data_ + pos, '\r', text) != nullptr ||
                std::memchr(data_ + pos, '\n', text) != nullptr);
  return read;
}

// Whether the end word at `at` closes the packet: only padding follows it.
bool Walk::closes(std::size_t at) const {
  return word(at) == 0 && is_end_padding(data_ + at + 2, size_ - at - 2);
}

// Whether what follows a message ending at `end` carries on soundly: the end of the file (a
// missing end word takes nothing away), the end word, or a message whose fields read soundly.
bool Walk::chains(std::size_t end) const {
  if (end == size_) return true;
  if (size_ - end < 2) return false;
  if (word(end) == 0) return closes(end);
  return word(end) == 2 && read_own(end).fields_sound;
}

// Whether the text that ends at `end` ran on into the next message: the NUL that ends it is
// the second byte of a type word 2 that starts a whole message.
bool Walk::runs_into_next(std::size_t end) const {
  return end - kPacketHeaderBytes >= 2 && data_[end - 2] == 2 && whole(read_own(end - 2));
}

// The first offset in [from, limit) where a type word 2 starts a message that can be taken
// (only_whole: one that reads whole and carries on), kNone when there is none.
std::size_t Walk::find_start(std::size_t from, std::size_t limit, bool only_whole) const {
  limit = std::min(limit, size_ - 1);
  for (std::size_t at = from; at < limit;) {
    const void* two = std::memchr(data_ + at, 2, limit - at);
    if (two == nullptr) return kNone;
    at = static_cast<std::size_t>(static_cast<const unsigned char*>(two) - data_);
    if (data_[at + 1] == 0) {
      const OwnRead read = read_own(at);
      if (only_whole ? whole(read) : acceptable(read)) return at;
    }
    ++at;
  }
  return kNone;
}

void Walk::flush() {
  if (has_pending_ && result_ == 0) result_ = sink_(pending_);
  has_pending_ = false;
}

void Walk::message(PieceKind kind, std::size_t offset, std::size_t length, std::size_t nuls) {
  flush();
  pending_ = Piece{nuls != 0 ? PieceKind::kRecovered : kind, offset, length, nuls};
  has_pending_ = true;
}

// The end word at `at` closes the packet. Padding after it may be a zeroed block that also
// took the end of the last text: a text that stops short of its line end there is recovered.
void Walk::close_at(std::size_t at) {
  if (has_pending_ && at + 2 != size_ && !ends_at_line_end(pending_))
    pending_.kind = PieceKind::kRecovered;
}

// Whether the text of `message` ends with a line end before its NUL.
bool Walk::ends_at_line_end(const Piece& message) const {
  return message.closing_nuls == 0 && is_line_end(data_[message.offset + message.length - 2]);
}

void Walk::range(PieceKind kind, std::size_t offset, std::size_t length, bool touches) {
  if (has_pending_ && touches && offset <= pending_.offset + pending_.length)
    pending_.kind = PieceKind::kRecovered;
  flush();
  if (result_ == 0) result_ = sink_(Piece{kind, offset, length});
}

// From the damage at `at`, where the last message taken (if any) has its text from
// `last_text`: a message that reads whole and starts inside that text wins over what follows
// (the text ran on into it), and the last message becomes a recovered one.
void Walk::read_past_damage(std::size_t at, std::size_t last_text) {
  if (has_pending_ && last_text < at) {
    const std::size_t inner = find_start(last_text, at, true);
    if (inner != kNone) {
      pending_.kind = PieceKind::kRecovered;
      at = inner;
    }
  }
  while (result_ == 0) {
    if (at == size_) return range(PieceKind::kMissingEnd, at, 0, false);
    if (size_ - at == 1) return range(PieceKind::kJunk, at, 1);
    const std::uint16_t type = word(at);
    if (closes(at)) return close_at(at);
    if (type != 2) {
      // A broken type word before fields that read soundly: the message is taken back, unless
      // it reads oddly and a message starts inside its fixed fields or names (junk before it).
      const OwnRead read = read_own(at);
      if (read.fields_sound && chains(read.end) &&
          (read.clean || find_start(at + 1, read.text_start, false) == kNone)) {
        range(PieceKind::kBadType, at, 2);
        message(PieceKind::kRecovered, at, read.end - at, read.cut ? 1 : 0);
        if (read.cut) return range(PieceKind::kMissingEnd, size_, 0, false);
        at = read.end;
        continue;
      }
    }
    const PieceKind cause = type == 2 ? PieceKind::kCutField : PieceKind::kJunk;
    std::size_t start = find_start(at, size_, false);
    if (start == kNone) {
      // Nothing sound follows. After an end word only the bytes behind it are damage, but the
      // end word may be a zeroed block inside the last text.
      const std::size_t from = type == 0 ? at + 2 : at;
      const bool cut = type == 2 && (size_ - at < kFixedBytes || read_plain(at).closing_nuls != 0);
      if (type == 0 && has_pending_ && pending_.offset + pending_.length == at)
        pending_.kind = PieceKind::kRecovered;
      return range(cut ? PieceKind::kMissingEnd : cause, from, size_ - from);
    }
    OwnRead read = read_own(start);
    bool sound = whole(read) && (read.cut || !runs_into_next(read.end));
    if (!sound) {
      // Two starts overlap: the one that reads whole and carries on wins. Where it lies inside
      // the other's text, that text ran on into it (its NUL was lost), and both are taken.
      const std::size_t inner = find_start(start + 1, read.end, true);
      if (inner != kNone) {
        if (inner < read.text_start || !read.clean) {
          range(cause, at, inner - at);
          at = inner;
          continue;
        }
        if (start > at) range(cause, at, start - at);
        message(PieceKind::kRecovered, start, read.end - start);
        at = inner;
        continue;
      }
    }
    if (start > at) range(cause, at, start - at);
    message(sound ? PieceKind::kMessage : PieceKind::kRecovered, start, read.end - start,
            read.cut ? 1 : 0);
    if (read.cut) return range(PieceKind::kMissingEnd, size_, 0, false);
    at = read.end;
  }
}

int Walk::run() {
  std::size_t at = kPacketHeaderBytes;
  std::size_t last_text = kNone;
  // As the plain reader reads, up to its first damage.
  for (;;) {
    if (size_ - at < 2) {
      range(PieceKind::kMissingEnd, at, size_ - at, at != size_);
      break;
    }
    const std::uint16_t type = word(at);
    if (type == 0 && closes(at)) {
      close_at(at);
      break;
    }
    if (type != 2) {
      read_past_damage(at, last_text);
      break;
    }
    if (size_ - at < kFixedBytes) {
      range(PieceKind::kMissingEnd, at, size_ - at);
      break;
    }
    const PlainRead read = read_plain(at);
    // Names and a subject that end at a line end, or run on past their limits, may hold what
    // should have been the next field.
    const bool shifted = read.line_ends_in_fields || date_out_of_form(data_ + at + kDateAt);
    const bool odd_fields =
        shifted || read.fields_too_long || (read.closing_nuls == 0 && runs_into_next(read.end));
    // A message read a few bytes on from where it starts (its type word lost) follows a text
    // that lost its end: one that stops short of its line end is recovered too.
    if (shifted && has_pending_ && !ends_at_line_end(pending_))
      pending_.kind = PieceKind::kRecovered;
    message(odd_fields ? PieceKind::kRecovered : PieceKind::kMessage, at, read.end - at,
            read.closing_nuls);
    if (read.closing_nuls != 0) {
      range(PieceKind::kMissingEnd, size_, 0, false);
      break;
    }
    last_text = read.text_start;
    at = read.end;
  }
  flush();
  return result_;
}

}  // namespace

bool is_end_padding(const unsigned char* data, std::size_t size) {
  return std::all_of(data, data + size, [](unsigned char ch) { return ch == 0 || ch == kCtrlZ; });
}

int salvage_packet(const unsigned char* data, std::size_t size, const PieceSink& sink) {
  if (data == nullptr || size < kPacketHeaderBytes || get_le16(data + 18) != 2) return 11;
  return Walk(data, size, sink).run();
}

}  // namespace bramble
