// Find in the message list and on from the viewer: the search through the messages in list
// order, with the wait window, and moving the list's cursor to the message found.
#pragma once
#include <cstdint>

#include "model/message_search.h"
#include "model/text_matcher.h"

namespace satchel {

// F7 (`ask`: the dialog first) and Shift-F7 in the list: the cursor goes to the next message
// after the current one that holds the text, wrapping once to the first with a notice; "Not
// found" leaves it where it was. The key for the pick list.
std::int32_t find_in_list(bool ask);

// The next message after list index `current` that holds a match in `place`, wrapping once
// (the current message last), with the wait window. Its index, kNotFound or kSearchStopped;
// `wrapped` tells whether the search went past the last message. Says "Not found" and
// "Search stopped" itself.
long find_next_message(int current, const TextMatcher& matcher, SearchPlace place,
                       bool& wrapped);

// Tells that the search went on from the first message.
void show_wrapped_notice();

// Moves the list's cursor to `index` and shows that message's subject and quick view.
void move_list_cursor(int index);

}  // namespace satchel
