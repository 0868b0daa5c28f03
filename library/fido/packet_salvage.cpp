// Reading a damaged packet past its damage.
//
// A packed message is the type word 2, 32 fixed bytes (nets, nodes, attributes, cost and a
// 20-byte date), then the to-name, from-name, subject and text, each ended by a NUL; the end
// word 0 closes the packet. Where that order breaks, the walk looks for the next place where a
// message starts soundly: type word 2, a date that reads as one, names and subject of legal
// lengths without control codes, and a NUL that ends the text.
#include "fido/packet_salvage.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "util/little_endian.h"

namespace bramble {

namespace {

constexpr std::size_t kFixedBytes = 34;  // with the type word
constexpr std::size_t kDateAt = 14;
constexpr std::size_t kDateBytes = 20;
// Characters before the NUL; a little more than the format allows, as writers do.
constexpr std::size_t kNameLimit = 36;
constexpr std::size_t kSubjectLimit = 72;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

enum class Reading { kSound, kUnsound, kCut };

struct MessageRead {
  Reading reading = Reading::kUnsound;
  std::size_t text_start = 0;
  std::size_t end = 0;  // just after the NUL that ends the text
};

bool is_printable(unsigned char ch) {
  return ch >= 0x20 && ch <= 0x7E;
}

bool all_digits(std::string_view text, std::size_t least, std::size_t most) {
  return text.size() >= least && text.size() <= most &&
         std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

bool is_name_in(std::string_view word, std::initializer_list<std::string_view> names) {
  if (word.size() != 3) return false;
  return std::any_of(names.begin(), names.end(), [&](std::string_view name) {
    for (std::size_t i = 0; i < 3; ++i)
      if (std::tolower(static_cast<unsigned char>(word[i])) != name[i]) return false;
    return true;
  });
}

bool is_month(std::string_view word) {
  return is_name_in(
      word, {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"});
}

// HH:MM or HH:MM:SS.
bool is_time(std::string_view word) {
  const std::size_t colon = word.find(':');
  if (colon == std::string_view::npos || !all_digits(word.substr(0, colon), 1, 2)) return false;
  const std::string_view rest = word.substr(colon + 1);
  const std::size_t second = rest.find(':');
  if (second == std::string_view::npos) return all_digits(rest, 2, 2);
  return all_digits(rest.substr(0, second), 2, 2) && all_digits(rest.substr(second + 1), 2, 2);
}

// "01 Jan 86  02:34:56", or "Mon  1 Jan 86 02:34" as some writers have it; years of two or
// four digits.
bool reads_as_date(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (words.size() == 5 && is_name_in(words[0], {"mon", "tue", "wed", "thu", "fri", "sat", "sun"}))
    words.erase(words.begin());
  return words.size() == 4 && all_digits(words[0], 1, 2) && is_month(words[1]) &&
         all_digits(words[2], 2, 4) && is_time(words[3]);
}

// Twenty printable bytes, or a shorter printable text that reads as a date.
bool date_reads_soundly(const unsigned char* date) {
  std::size_t length = 0;
  while (length < kDateBytes && date[length] != 0) ++length;
  if (!std::all_of(date, date + length, is_printable)) return false;
  return length == kDateBytes ||
         reads_as_date(std::string_view(reinterpret_cast<const char*>(date), length));
}

class Walk {
 public:
  Walk(const unsigned char* data, std::size_t size, const PieceSink& sink)
      : data_(data), size_(size), sink_(sink) {}

  int run();

 private:
  std::uint16_t word(std::size_t at) const { return get_le16(data_ + at); }
  Reading read_field(std::size_t& at, std::size_t limit, bool strict) const;
  MessageRead read_message(std::size_t start, bool strict) const;
  bool sound_at(std::size_t at) const;
  std::size_t find_sound(std::size_t from, std::size_t limit) const;
  bool chains(std::size_t end) const;
  int emit(PieceKind kind, std::size_t offset, std::size_t length) const {
    return sink_(Piece{kind, offset, length});
  }
  int take(std::size_t& at, const MessageRead& read) const;

  const unsigned char* data_;
  std::size_t size_;
  const PieceSink& sink_;
};

// A NUL-ended field at `at` without control codes (a name or subject that holds a line end
// has run into the text); strict: of at most `limit` characters. Moves `at` past the NUL.
Reading Walk::read_field(std::size_t& at, std::size_t limit, bool strict) const {
  const std::size_t room = size_ - at;
  const std::size_t span = strict ? std::min(room, limit + 1) : room;
  const void* nul = std::memchr(data_ + at, 0, span);
  if (nul == nullptr) return span == room ? Reading::kCut : Reading::kUnsound;
  const std::size_t length =
      static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - (data_ + at));
  if (std::any_of(data_ + at, data_ + at + length, [](unsigned char ch) { return ch < 0x20; }))
    return Reading::kUnsound;
  at += length + 1;
  return Reading::kSound;
}

// The message starting at `start` (its type word is not looked at). Not strict: fields of any
// length and any date, as a plain reader takes them.
MessageRead Walk::read_message(std::size_t start, bool strict) const {
  MessageRead read;
  if (size_ - start < kFixedBytes) {
    read.reading = Reading::kCut;
    return read;
  }
  if (strict && !date_reads_soundly(data_ + start + kDateAt)) return read;
  std::size_t at = start + kFixedBytes;
  for (std::size_t limit : {kNameLimit, kNameLimit, kSubjectLimit}) {
    read.reading = read_field(at, limit, strict);
    if (read.reading != Reading::kSound) return read;
  }
  read.text_start = at;
  const void* nul = std::memchr(data_ + at, 0, size_ - at);
  if (nul == nullptr) {
    read.reading = Reading::kCut;
    return read;
  }
  read.end = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - data_) + 1;
  return read;
}

bool Walk::sound_at(std::size_t at) const {
  return size_ - at >= 2 && word(at) == 2 && read_message(at, true).reading == Reading::kSound;
}

// The first offset in [from, limit) where a message starts soundly, kNone when there is none.
std::size_t Walk::find_sound(std::size_t from, std::size_t limit) const {
  limit = std::min(limit, size_);
  for (std::size_t at = from; at < limit;) {
    const void* two = std::memchr(data_ + at, 2, limit - at);
    if (two == nullptr) return kNone;
    at = static_cast<std::size_t>(static_cast<const unsigned char*>(two) - data_);
    if (sound_at(at)) return at;
    ++at;
  }
  return kNone;
}

// Whether what follows a message at `end` carries on soundly: the end word that closes the
// file, a sound message, or the end of the file (a missing end word takes nothing away).
bool Walk::chains(std::size_t end) const {
  if (size_ - end < 2) return true;
  const std::uint16_t next = word(end);
  if (next == 0) return end + 2 == size_;
  return next == 2 && sound_at(end);
}

// Takes the message read at `at` and moves past it. When what follows does not carry on and a
// sound message starts inside its text, the text ran into that message (its NUL was lost):
// the bytes up to there are a damaged range and the walk goes on from that message.
int Walk::take(std::size_t& at, const MessageRead& read) const {
  if (!chains(read.end)) {
    const std::size_t inner = find_sound(read.text_start, read.end);
    if (inner != kNone) {
      const int result = emit(PieceKind::kCutField, at, inner - at);
      at = inner;
      return result;
    }
  }
  const int result = emit(PieceKind::kMessage, at, read.end - at);
  at = read.end;
  return result;
}

int Walk::run() {
  std::size_t at = kPacketHeaderBytes;
  for (;;) {
    if (size_ - at < 2) return emit(PieceKind::kMissingEnd, at, size_ - at);
    const std::uint16_t type = word(at);
    if (type == 0 && at + 2 == size_) return 0;
    PieceKind cause = PieceKind::kJunk;
    if (type == 2) {
      MessageRead read = read_message(at, true);
      if (read.reading != Reading::kSound) {
        // Fields a strict eye doubts (a long name, an odd date) pass when the packet carries
        // on soundly after them.
        const MessageRead plain = read_message(at, false);
        if (plain.reading == Reading::kCut) return emit(PieceKind::kMissingEnd, at, size_ - at);
        if (plain.reading == Reading::kSound && chains(plain.end)) read = plain;
      }
      if (read.reading == Reading::kSound) {
        if (const int result = take(at, read)) return result;
        continue;
      }
      cause = PieceKind::kCutField;
    } else {
      // A broken type word before fields that read soundly: the message is taken back.
      const MessageRead read = read_message(at, true);
      if (read.reading == Reading::kSound) {
        if (const int result = emit(PieceKind::kBadType, at, 2)) return result;
        if (const int result = take(at, read)) return result;
        continue;
      }
    }
    const std::size_t next = find_sound(at + 1, size_);
    if (next == kNone) {
      // Nothing sound follows. After an end word only the bytes behind it are damage.
      const std::size_t from = type == 0 ? at + 2 : at;
      return emit(cause, from, size_ - from);
    }
    if (const int result = emit(cause, at, next - at)) return result;
    at = next;
  }
}

}  // namespace

int salvage_packet(const unsigned char* data, std::size_t size, const PieceSink& sink) {
  if (data == nullptr || size < kPacketHeaderBytes || get_le16(data + 18) != 2) return 11;
  return Walk(data, size, sink).run();
}

}  // namespace bramble
