// Sorting of the message list: the sort choice and the relinking of the list.
#include "browser/message_sort.h"

#include <vector>

namespace satchel {

SortChoice& current_sort_choice() {
  static SortChoice choice = SortChoice::kUnsorted;
  return choice;
}

void set_initial_sort_choice(uint16_t message_sort) {
  current_sort_choice() = (message_sort >= 1 && message_sort <= 6)
                              ? static_cast<SortChoice>(message_sort)
                              : SortChoice::kUnsorted;
}

// The comparisons come with the sort dialog; until then every order keeps the file order.
int compare_messages(SortChoice choice, const Message& a, const Message& b) {
  (void)choice;
  (void)a;
  (void)b;
  return 0;
}

void sort_messages(SortChoice choice) {
  MessageCollection& c = collection();
  std::vector<Message*> order = c.file_order.empty() ? message_order() : c.file_order;
  (void)choice;  // the list is relinked in file order until the comparisons exist
  relink_messages(order);
}

}  // namespace satchel
