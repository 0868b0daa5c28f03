// Sorting of a message list: the comparisons and the relinking of the list.
#include "model/message_sort.h"

#include <bramble.h>

#include <new>

#include "model/calendar_time.h"

namespace satchel {

namespace {

unsigned char fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Compares instead of subtracting, because a 64-bit difference could overflow or lose its sign
// when narrowed to int. For 3 and 5 it gives 0 - 1 = -1.
int compare_numbers(std::int64_t a, std::int64_t b) {
  return (a > b) - (a < b);
}

// The text a choice compares by; nullptr for netmail under Area and for the number choices.
const HeldText* sort_text(SortChoice choice, const Message& message) {
  switch (choice) {
    case SortChoice::kFrom:
      return &message.from;
    case SortChoice::kTo:
      return &message.to;
    case SortChoice::kArea:
      return message.area ? &*message.area : nullptr;
    case SortChoice::kSubject:
      return &message.subject;
    default:
      return nullptr;
  }
}

}  // namespace

SortChoice sort_choice_of(uint16_t message_sort) {
  // The cast relies on the order of SortChoice, where 1 is kFrom and 6 is kSize; 0 and 7 both give
  // kUnsorted.
  return (message_sort >= 1 && message_sort <= 6) ? static_cast<SortChoice>(message_sort)
                                                  : SortChoice::kUnsorted;
}

int compare_folded(const char* a, const char* b) {
  // Both pointers must be non-null and NUL-terminated, as the views measure their length from
  // them.
  return compare_folded(std::string_view(a), std::string_view(b));
}

int compare_folded(std::string_view a, std::string_view b) {
  // Past its end a text reads as NUL, as a C string does.
  for (std::size_t i = 0;; ++i) {
    const int x = i < a.size() ? fold(static_cast<unsigned char>(a[i])) : 0;
    const int y = i < b.size() ? fold(static_cast<unsigned char>(b[i])) : 0;
    // Equal texts stop here when both read as 0, which also means bytes after an embedded NUL are
    // ignored. "ab" against "ABC" differs at index 2 and gives 0 - 99 = -99.
    if (x != y || x == 0) return x - y;
  }
}

int compare_messages(SortChoice choice, const Message& a, const Message& b) {
  const int fallback = WGETCODEPAGE();
  switch (choice) {
    case SortChoice::kFrom:
    case SortChoice::kTo:
    case SortChoice::kSubject:
    case SortChoice::kArea: {
      const HeldText* x = sort_text(choice, a);
      const HeldText* y = sort_text(choice, b);
      // Only Area gets here with a nullptr: two netmails give 0, netmail against an area gives 0 -
      // 1 = -1.
      if (x == nullptr || y == nullptr) return (x != nullptr) - (y != nullptr);
      // Both texts are folded anew on every call, which is why sorting a whole list goes through
      // prepared keys instead.
      return folded_sort_text(sort_charset(a, fallback), *x)
          .compare(folded_sort_text(sort_charset(b, fallback), *y));
    }
    case SortChoice::kDateTime:
      return compare_numbers(message_calendar_time(a.date_time),
                             message_calendar_time(b.date_time));
    case SortChoice::kSize:
      return compare_numbers(a.text_length, b.text_length);
    case SortChoice::kUnsorted:
      break;
  }
  return 0;
}

// Works on a separate order and relinks the list only once the sort has succeeded, so a failure
// before that leaves the list as it was.
int sort_messages(MailFile& c, SortChoice choice, int code_page) {
  MessageOrder order;
  try {
    if (c.file_order.empty()) {
      // Without a file-order index the sort starts from the present list, so ties keep the order
      // now shown and Unsorted changes nothing.
      order = message_order(c);
    } else {
      order = c.file_order;
    }
  } catch (const std::bad_alloc&) {
    return 8;
  }
  int result = sort_message_order(choice, order, code_page);
  if (result != 0) return result;
  relink_messages(c, order);
  // Unsorted alone does not prove file order: without the index the list may still stand in an
  // earlier sort's order.
  c.listed_in_file_order = choice == SortChoice::kUnsorted && !c.file_order.empty();
  return 0;
}

}  // namespace satchel
