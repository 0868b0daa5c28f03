// The orders of a message list and sorting messages by them.
#include "model/message_keys.h"

#include <bramble.h>

#include <new>

#include "model/calendar_time.h"
#include "model/text_matcher.h"

namespace satchel {

namespace {

// About the longest key of a text choice: a subject and its end.
constexpr std::size_t kTypicalKeyBytes = 48;

// A text without a NUL comes back whole, since find then gives npos and substr clamps it. The
// result is a view into the caller's bytes, so it lasts no longer than they do.
std::string_view before_nul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// Decides which way a text is folded. The cast matters where char is signed: a byte such as 0xE9
// would otherwise be negative and pass for ASCII.
bool is_ascii(std::string_view text) {
  for (char byte : text) {
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  }
  return true;
}

// Picks the shortest form that holds the character, which keeps byte order equal to code point
// order. For example 0x436 takes two bytes: 0xC0 | 0x10 = 0xD0, then 0x80 | 0x36 = 0xB6.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// folded_sort_text into `out`, for text with bytes above 127.
void fold_decoded(int charset, std::string_view text, std::string& out) {
  thread_local std::u32string characters;
  decode_characters(charset, text, characters);
  // Callers may pass a string that still holds the previous message's text, so it is emptied
  // before appending.
  out.clear();
  for (char32_t c : characters) append_utf8(out, fold_case(c));
}

// The folded text as a field of the key.
void add_folded_characters(SortKeys& keys, int charset, std::string_view text) {
  // Cut before the ASCII test, so bytes after the NUL neither force the decoding path nor reach
  // the key.
  text = before_nul(text);
  // Most names and subjects are ASCII: folding their bytes gives the same key.
  if (is_ascii(text)) return keys.add_folded_text(text);
  thread_local std::string folded;
  fold_decoded(charset, text, folded);
  keys.add_text(folded);
}

}  // namespace

// Gives the folded text as a string of its own, for comparing two messages directly;
// add_folded_characters builds the same folding into a key. The charset plays no part for plain
// ASCII text.
std::string folded_sort_text(int charset, std::string_view text) {
  text = before_nul(text);
  std::string folded;
  if (is_ascii(text)) {
    folded.assign(text);
    for (char& byte : folded) {
      if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    }
  } else {
    fold_decoded(charset, text, folded);
  }
  return folded;
}

void add_message_key(SortKeys& keys, SortChoice choice, const Message& message,
                     int fallback_charset) {
  const int charset = sort_charset(message, fallback_charset);
  switch (choice) {
    case SortChoice::kFrom:
      add_folded_characters(keys, charset, message.from);
      break;
    case SortChoice::kTo:
      add_folded_characters(keys, charset, message.to);
      break;
    case SortChoice::kArea:
      // Netmail's empty key sorts before every area's.
      if (message.area) {
        // The leading byte keeps an area with an empty tag apart from netmail, which adds nothing
        // at all.
        keys.add_byte(1);
        add_folded_characters(keys, charset, *message.area);
      }
      break;
    case SortChoice::kSubject:
      add_folded_characters(keys, charset, message.subject);
      break;
    case SortChoice::kDateTime:
      keys.add_number(message_calendar_time(message.date_time));
      break;
    case SortChoice::kSize:
      keys.add_number(message.text_length);
      break;
    case SortChoice::kUnsorted:
      break;
  }
}

int sort_message_order(SortChoice choice, MessageOrder& order, int code_page) {
  // The order is already the wanted one, so no keys are built.
  if (choice == SortChoice::kUnsorted) return 0;
  const int fallback = code_page;
  try {
    sort_by_keys(order, kTypicalKeyBytes, [choice, fallback](SortKeys& keys, const Message* m) {
      add_message_key(keys, choice, *m, fallback);
    });
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes a result code here, so callers need not catch it.
    return 8;
  }
  return 0;
}

}  // namespace satchel
