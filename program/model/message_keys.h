// The orders of a message list and sorting messages by them, with each message's key worked
// out once.
#pragma once
#include <vector>

#include "model/message.h"
#include "model/sort_keys.h"

namespace satchel {

// The orders a message list can take, in the order of the sort dialog.
enum class SortChoice { kUnsorted = 0, kFrom, kTo, kArea, kSubject, kDateTime, kSize };

// Adds the key `message` is sorted by under `choice`: From, To and Subj their texts with ASCII
// letters folded; Area netmail first, then the folded tags; Date & Time the calendar time of
// `date_time` (-1 when it cannot be read); Size the text length. Unsorted adds nothing.
void add_message_key(SortKeys& keys, SortChoice choice, const Message& message);

// Sorts `order` by `choice`, stably: messages that compare equal keep their order in `order`.
// 0, or 8 when memory ran out (`order` is then unchanged).
int sort_message_order(SortChoice choice, MessageOrder& order);

}  // namespace satchel
