// Sorting of the message list: the sort choice, the comparisons and the relinking of the list.
#include "browser/message_sort.h"

#include <bramble.h>

#include <new>

#include "browser/calendar_time.h"

namespace satchel {

namespace {

// Only A to Z are folded. Bytes above 127 stay as they are, so accented letters sort by byte value
// and their cases stay distinct.
unsigned char fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int compare_numbers(std::int64_t a, std::int64_t b) {
  // Comparing instead of subtracting keeps a 64-bit difference from being cut to an int; the
  // result is -1, 0 or 1.
  return (a > b) - (a < b);
}

int compare_area_texts(const char* a, const char* b) {
  // A message without an area sorts before any that has one: null against text gives 0 - 1 = -1.
  // Two without an area are equal.
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  return compare_folded(a, b);
}

const SortRecord& record_at(const void* p) {
  return *static_cast<const SortRecord*>(p);
}

int compare_text_records(const void* a, const void* b) {
  return compare_folded(record_at(a).text, record_at(b).text);
}

int compare_area_records(const void* a, const void* b) {
  return compare_area_texts(record_at(a).text, record_at(b).text);
}

int compare_number_records(const void* a, const void* b) {
  return compare_numbers(record_at(a).number, record_at(b).number);
}

int compare_nothing(const void*, const void*) {
  return 0;
}

}  // namespace

// The record borrows the message's own text instead of copying it, so it must not outlive the
// message or a change to that field.
SortRecord sort_record(SortChoice choice, const Message& message) {
  SortRecord record;
  switch (choice) {
    case SortChoice::kFrom:
      record.text = message.from.c_str();
      break;
    case SortChoice::kTo:
      record.text = message.to.c_str();
      break;
    case SortChoice::kArea:
      record.text = message.area ? message.area->c_str() : nullptr;
      break;
    case SortChoice::kSubject:
      record.text = message.subject.c_str();
      break;
    case SortChoice::kDateTime:
      record.number = message_calendar_time(message.date_time);
      break;
    case SortChoice::kSize:
      record.number = message.text_length;
      break;
    case SortChoice::kUnsorted:
      break;
  }
  return record;
}

// Must agree with sort_record on the field in use: a choice that fills `number` needs the number
// comparison, and only the area comparison accepts a null text.
RecordCompare record_comparison(SortChoice choice) {
  switch (choice) {
    case SortChoice::kFrom:
    case SortChoice::kTo:
    case SortChoice::kSubject:
      return compare_text_records;
    case SortChoice::kArea:
      return compare_area_records;
    case SortChoice::kDateTime:
    case SortChoice::kSize:
      return compare_number_records;
    case SortChoice::kUnsorted:
      break;
  }
  return compare_nothing;
}

SortChoice& current_sort_choice() {
  static SortChoice choice = SortChoice::kUnsorted;
  return choice;
}

// The value is used directly as the enumerator: 5 gives kDateTime, while 0 and 7 both give
// kUnsorted.
void set_initial_sort_choice(uint16_t message_sort) {
  current_sort_choice() = (message_sort >= 1 && message_sort <= 6)
                              ? static_cast<SortChoice>(message_sort)
                              : SortChoice::kUnsorted;
}

// Bytes are compared as unsigned, so those above 127 follow the ASCII letters. The end of a text
// counts as 0 and puts a prefix first: "AB" against "abc" gives 0 - 99 = -99.
int compare_folded(const char* a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  for (;; ++p, ++q) {
    const int x = fold(*p);
    const int y = fold(*q);
    if (x != y || x == 0) return x - y;
  }
}

int compare_messages(SortChoice choice, const Message& a, const Message& b) {
  const SortRecord ra = sort_record(choice, a);
  const SortRecord rb = sort_record(choice, b);
  return record_comparison(choice)(&ra, &rb);
}

// Sorts small records, not the messages, and rebuilds `order` from them. Both vectors get their
// full room beforehand, so a shortage of memory there returns 8 with `order` untouched.
int sort_message_order(SortChoice choice, std::vector<Message*>& order) {
  if (choice == SortChoice::kUnsorted || order.size() < 2) return 0;
  std::vector<SortRecord> records;
  std::vector<Message*> sorted;
  try {
    records.reserve(order.size());
    sorted.reserve(order.size());
  } catch (const std::bad_alloc&) {
    return 8;
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    records.push_back(sort_record(choice, *order[i]));
    // The index remembers where the record came from: if A, B, C sort to indexes 2, 0, 1, the new
    // order is C, A, B.
    records.back().index = i;
  }
  MSHELLSORT(records.data(), records.size(), sizeof(SortRecord), record_comparison(choice));
  for (const SortRecord& record : records) sorted.push_back(order[record.index]);
  order.swap(sorted);
  return 0;
}

int sort_messages(SortChoice choice) {
  MessageCollection& c = collection();
  std::vector<Message*> order;
  try {
    // Each sort starts from the file order when that index exists, not from the previous sort.
    // This is how kUnsorted restores the file order; without the index it keeps the present one.
    order = c.file_order.empty() ? message_order() : c.file_order;
  } catch (const std::bad_alloc&) {
    return 8;
  }
  int result = sort_message_order(choice, order);
  if (result != 0) return result;
  // Relinking waits until the sort has succeeded, so a failure leaves the list in its old order.
  relink_messages(order);
  return 0;
}

}  // namespace satchel
