// The orders of a message list and sorting messages by them.
#include "model/message_keys.h"

#include <new>

#include "model/calendar_time.h"

namespace satchel {

namespace {

// About the longest key of a text choice: a subject and its end.
constexpr std::size_t kTypicalKeyBytes = 48;

}  // namespace

void add_message_key(SortKeys& keys, SortChoice choice, const Message& message) {
  switch (choice) {
    case SortChoice::kFrom:
      keys.add_folded_text(message.from);
      break;
    case SortChoice::kTo:
      keys.add_folded_text(message.to);
      break;
    case SortChoice::kArea:
      // Netmail's empty key sorts before every area's.
      if (message.area) {
        keys.add_byte(1);
        keys.add_folded_text(*message.area);
      }
      break;
    case SortChoice::kSubject:
      keys.add_folded_text(message.subject);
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

int sort_message_order(SortChoice choice, MessageOrder& order) {
  if (choice == SortChoice::kUnsorted) return 0;
  try {
    sort_by_keys(order, kTypicalKeyBytes, [choice](SortKeys& keys, const Message* message) {
      add_message_key(keys, choice, *message);
    });
  } catch (const std::bad_alloc&) {
    return 8;
  }
  return 0;
}

}  // namespace satchel
