// Sorting of the message list: the sort choice, the comparisons and the relinking of the list.
#include "model/message_sort.h"

#include <bramble.h>

#include <cstring>
#include <new>

#include "model/calendar_time.h"

namespace satchel {

namespace {

unsigned char fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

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

const SortRecord& record_at(const void* p) {
  return *static_cast<const SortRecord*>(p);
}

// Folded texts: a plain byte comparison orders them as compare_folded orders the originals.
int compare_text_records(const void* a, const void* b) {
  return std::strcmp(record_at(a).text, record_at(b).text);
}

int compare_area_records(const void* a, const void* b) {
  const char* x = record_at(a).text;
  const char* y = record_at(b).text;
  if (x == nullptr || y == nullptr) return (x != nullptr) - (y != nullptr);
  return std::strcmp(x, y);
}

int compare_number_records(const void* a, const void* b) {
  return compare_numbers(record_at(a).number, record_at(b).number);
}

int compare_nothing(const void*, const void*) {
  return 0;
}

}  // namespace

SortKeys make_sort_keys(SortChoice choice, const std::vector<Message*>& order) {
  SortKeys keys;
  keys.records.resize(order.size());
  std::vector<const HeldText*> texts(order.size(), nullptr);
  std::size_t text_bytes = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    SortRecord& record = keys.records[i];
    record.index = i;
    const Message& message = *order[i];
    if (choice == SortChoice::kDateTime) record.number = message_calendar_time(message.date_time);
    if (choice == SortChoice::kSize) record.number = message.text_length;
    texts[i] = sort_text(choice, message);
    if (texts[i] != nullptr) text_bytes += texts[i]->size() + 1;
  }
  // One buffer for all folded texts, filled after its size is known so the pointers hold.
  keys.texts.reserve(text_bytes);
  std::vector<std::size_t> offsets(order.size(), 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (texts[i] == nullptr) continue;
    offsets[i] = keys.texts.size();
    for (char c : *texts[i])
      keys.texts.push_back(static_cast<char>(fold(static_cast<unsigned char>(c))));
    keys.texts.push_back('\0');
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (texts[i] != nullptr) keys.records[i].text = keys.texts.data() + offsets[i];
  }
  return keys;
}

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

void set_initial_sort_choice(uint16_t message_sort) {
  current_sort_choice() = (message_sort >= 1 && message_sort <= 6)
                              ? static_cast<SortChoice>(message_sort)
                              : SortChoice::kUnsorted;
}

int compare_folded(const char* a, const char* b) {
  return compare_folded(std::string_view(a), std::string_view(b));
}

int compare_folded(std::string_view a, std::string_view b) {
  // Past its end a text reads as NUL, as a C string does.
  for (std::size_t i = 0;; ++i) {
    const int x = i < a.size() ? fold(static_cast<unsigned char>(a[i])) : 0;
    const int y = i < b.size() ? fold(static_cast<unsigned char>(b[i])) : 0;
    if (x != y || x == 0) return x - y;
  }
}

int compare_messages(SortChoice choice, const Message& a, const Message& b) {
  switch (choice) {
    case SortChoice::kFrom:
    case SortChoice::kTo:
    case SortChoice::kSubject:
      return compare_folded(*sort_text(choice, a), *sort_text(choice, b));
    case SortChoice::kArea:
      if (!a.area || !b.area) return a.area.has_value() - b.area.has_value();
      return compare_folded(*a.area, *b.area);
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

int sort_message_order(SortChoice choice, std::vector<Message*>& order) {
  if (choice == SortChoice::kUnsorted || order.size() < 2) return 0;
  SortKeys keys;
  std::vector<Message*> sorted;
  try {
    keys = make_sort_keys(choice, order);
    sorted.reserve(order.size());
  } catch (const std::bad_alloc&) {
    return 8;
  }
  std::vector<SortRecord>& records = keys.records;
  MSHELLSORT(records.data(), records.size(), sizeof(SortRecord), record_comparison(choice));
  for (const SortRecord& record : records) sorted.push_back(order[record.index]);
  order.swap(sorted);
  return 0;
}

int sort_messages(SortChoice choice) {
  MessageCollection& c = collection();
  std::vector<Message*> order;
  try {
    order = c.file_order.empty() ? message_order() : c.file_order;
  } catch (const std::bad_alloc&) {
    return 8;
  }
  int result = sort_message_order(choice, order);
  if (result != 0) return result;
  relink_messages(order);
  return 0;
}

}  // namespace satchel
