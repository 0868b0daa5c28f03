// Singly linked lists of text items (ListNode), appended to in order.
#include "util/list.h"

#include <cstdlib>
#include <cstring>

namespace bramble {

// Nodes and texts come from calloc and malloc, so C callers may free them alike.
ListNode* list_add(ListNode** first, std::int16_t kind, const char* text, void* data) {
  if (!first) return nullptr;
  auto* node = static_cast<ListNode*>(std::calloc(1, sizeof(ListNode)));
  if (!node) return nullptr;
  if (text) {
    std::size_t n = std::strlen(text) + 1;
    node->text = static_cast<char*>(std::malloc(n));
    if (!node->text) {
      std::free(node);
      return nullptr;
    }
    std::memcpy(node->text, text, n);
  }
  node->kind = kind;
  node->data = data;
  ListNode** end = first;
  while (*end) end = &(*end)->next;
  *end = node;
  return node;
}

void list_free(ListNode** first) {
  if (!first) return;
  ListNode* node = *first;
  while (node) {
    ListNode* next = node->next;
    std::free(node->text);
    std::free(node);
    node = next;
  }
  *first = nullptr;
}

}  // namespace bramble
