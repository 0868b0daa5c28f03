// Sorting of the message list: the sort choice, the comparisons and the relinking of the list.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/message.h"

namespace satchel {

// The orders a message list can take, in the order of the sort dialog.
enum class SortChoice { kUnsorted = 0, kFrom, kTo, kArea, kSubject, kDateTime, kSize };

// The choice in force for the whole run.
SortChoice& current_sort_choice();
// From the configuration's default order: 1 to 6 choose From ... Size, anything else Unsorted.
void set_initial_sort_choice(uint16_t message_sort);

// Texts compared with ASCII letters folded to lower case: the difference of the first
// differing folded bytes.
int compare_folded(const char* a, const char* b);
int compare_folded(std::string_view a, std::string_view b);

// Negative, 0 or positive as `a` sorts before, with or after `b` under `choice`: From, To
// and Subj by their texts without regard to case; Area with netmail first, then the tags
// without regard to case; Date & Time by calendar time (-1 when the date cannot be read);
// Size by text length. Unsorted finds every pair equal.
int compare_messages(SortChoice choice, const Message& a, const Message& b);

// A message with the key it is sorted by, worked out once before a sort.
struct SortRecord {
  std::int64_t number = 0;     // Date & Time: calendar time; Size: text length
  const char* text = nullptr;  // From, To, Subj, Area: the text folded to lower case
                               // (nullptr for netmail), kept in SortKeys::texts
  std::size_t index = 0;       // the message's place in the order being sorted
};

// The keys of the messages of an order, one record each, in that order.
struct SortKeys {
  std::vector<SortRecord> records;
  std::vector<char> texts;  // the folded texts the records point into (a vector keeps its
                            // storage when moved)
};

// Builds the keys of `order` under `choice`; throws std::bad_alloc when memory runs out.
SortKeys make_sort_keys(SortChoice choice, const std::vector<Message*>& order);
// The comparison of two SortRecords under `choice`, in the form the Shell sort takes.
using RecordCompare = int (*)(const void* a, const void* b);
RecordCompare record_comparison(SortChoice choice);

// Sorts `order` by `choice` with the library's Shell sort (not stable); each message's key is
// computed once. 0, or 8 when memory ran out (`order` is then unchanged).
int sort_message_order(SortChoice choice, std::vector<Message*>& order);

// Sorts the list by `choice` and relinks it, starting from the file order when the file-order
// index exists (so Unsorted brings the file order back). 0, or 8 when memory ran out (the list
// is then unchanged).
int sort_messages(SortChoice choice);

}  // namespace satchel
