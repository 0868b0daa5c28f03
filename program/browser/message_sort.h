// Sorting of the message list: the sort choice and the relinking of the list.
#pragma once
#include <cstdint>

#include "model/message.h"

namespace satchel {

// The orders a message list can take, in the order of the sort dialog.
enum class SortChoice { kUnsorted = 0, kFrom, kTo, kArea, kSubject, kDateTime, kSize };

// The choice in force for the whole run.
SortChoice& current_sort_choice();
// From the configuration's default order: 1 to 6 choose From ... Size, anything else Unsorted.
void set_initial_sort_choice(uint16_t message_sort);

// Negative, 0 or positive as `a` sorts before, with or after `b` under `choice`.
int compare_messages(SortChoice choice, const Message& a, const Message& b);

// Sorts the list by `choice` and relinks it; Unsorted brings back the file order when the
// file-order index exists.
void sort_messages(SortChoice choice);

}  // namespace satchel
