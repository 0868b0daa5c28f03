// The orders of a message list and sorting messages by them, with each message's key worked
// out once.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/message.h"
#include "model/sort_keys.h"

namespace satchel {

// The orders a message list can take, in the order of the sort dialog.
enum class SortChoice { kUnsorted = 0, kFrom, kTo, kArea, kSubject, kDateTime, kSize };

// The character set a message's texts are sorted in: the one the screen shows them in
// (decoded_charset, `fallback` the run's code page).
inline int sort_charset(const Message& message, int fallback) {
  return decoded_charset(message, fallback);
}

// A text as it sorts: its bytes up to the first NUL decoded from `charset`, each character
// folded as Find folds it, as UTF-8 (whose bytes compare as the characters' code points).
// Plain ASCII text comes back with its letters in lower case.
std::string folded_sort_text(int charset, std::string_view text);

// Adds the key `message` is sorted by under `choice`: From, To and Subj their folded texts
// (folded_sort_text in the message's character set, `fallback_charset` when it declares
// none); Area netmail first, then the folded tags; Date & Time the calendar time of
// `date_time` (-1 when it cannot be read); Size the text length. Unsorted adds nothing.
void add_message_key(SortKeys& keys, SortChoice choice, const Message& message,
                     int fallback_charset);

// Sorts `order` by `choice`, stably: messages that compare equal keep their order in `order`;
// messages without a charset of their own sort in `code_page`. 0, or 8 when memory ran out (`order`
// is then unchanged).
int sort_message_order(SortChoice choice, MessageOrder& order, int code_page);

}  // namespace satchel
