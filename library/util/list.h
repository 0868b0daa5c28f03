// Singly linked lists of text items (ListNode), appended to in order.
#pragma once

#include <cstdint>

#include "bramble.h"

namespace bramble {

// Appends a zeroed node holding kind, a private copy of text (null stays null) and data.
// Returns the node, or null when first is null or memory runs out (the list is unchanged).
ListNode* list_add(ListNode** first, std::int16_t kind, const char* text, void* data);

// Frees every node and its text, never its data, and empties the list.
void list_free(ListNode** first);

}  // namespace bramble
