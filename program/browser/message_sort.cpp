// Sorting of the message list: the sort choice and the relinking of the list.
#include "browser/message_sort.h"

#include <bramble.h>

#include <vector>

namespace satchel {

namespace {

// The order the running sort compares by (the library's sort passes no context).
SortChoice sorting_by = SortChoice::kUnsorted;

int compare_pointers(const void* a, const void* b) {
  return compare_messages(sorting_by, **static_cast<Message* const*>(a),
                          **static_cast<Message* const*>(b));
}

}  // namespace

SortChoice& current_sort_choice() {
  static SortChoice choice = SortChoice::kUnsorted;
  return choice;
}

void set_initial_sort_choice(uint16_t message_sort) {
  current_sort_choice() = (message_sort >= 1 && message_sort <= 6)
                              ? static_cast<SortChoice>(message_sort)
                              : SortChoice::kUnsorted;
}

// The comparisons come with the sort dialog; until then every order is the file order (the
// shell sort moves nothing that compares equal).
int compare_messages(SortChoice choice, const Message& a, const Message& b) {
  (void)choice;
  (void)a;
  (void)b;
  return 0;
}

void sort_messages(SortChoice choice) {
  MessageCollection& c = collection();
  std::vector<Message*> order = c.file_order.empty() ? message_order() : c.file_order;
  if (choice != SortChoice::kUnsorted && order.size() > 1) {
    sorting_by = choice;
    MSHELLSORT(order.data(), order.size(), sizeof(Message*), compare_pointers);
  }
  relink_messages(order);
}

}  // namespace satchel
