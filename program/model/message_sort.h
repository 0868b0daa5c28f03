// Sorting of a message list: the comparisons and the relinking of the list
// (the sort itself is sort_message_order).
#pragma once
#include <cstdint>
#include <string_view>

#include "model/message.h"
#include "model/message_keys.h"

namespace satchel {

// The choice for the configuration's default order: 1 to 6 choose From ... Size, anything else
// Unsorted.
SortChoice sort_choice_of(uint16_t message_sort);

// Texts compared with ASCII letters folded to lower case: the difference of the first
// differing folded bytes.
int compare_folded(const char* a, const char* b);
int compare_folded(std::string_view a, std::string_view b);

// Negative, 0 or positive as `a` sorts before, with or after `b` under `choice`: From, To
// and Subj by their characters without regard to case (folded_sort_text, each message in its
// own character set, else the run's code page); Area with netmail first, then the tags the
// same way; Date & Time by calendar time (-1 when the date cannot be read);
// Size by text length. Unsorted finds every pair equal.
int compare_messages(SortChoice choice, const Message& a, const Message& b);

// Sorts the list of `file` by `choice` and relinks it, starting from the file order when the
// file-order index exists (so Unsorted brings the file order back); texts without a charset of
// their own sort in `code_page`. 0, or 8 when memory ran out (the list is then unchanged).
int sort_messages(MailFile& file, SortChoice choice, int code_page);

}  // namespace satchel
