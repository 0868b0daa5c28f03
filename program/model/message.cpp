// The collection of loaded messages: appending, relinking and freeing.
#include "model/message.h"

namespace satchel {

MessageCollection& collection() {
  static MessageCollection instance;
  return instance;
}

void append_message(Message* message) {
  MessageCollection& c = collection();
  message->next = nullptr;
  if (c.tail != nullptr)
    c.tail->next = message;
  else
    c.head = message;
  c.tail = message;
}

void relink_messages(const std::vector<Message*>& order) {
  MessageCollection& c = collection();
  c.head = order.empty() ? nullptr : order.front();
  c.tail = order.empty() ? nullptr : order.back();
  for (size_t i = 0; i < order.size(); ++i)
    order[i]->next = i + 1 < order.size() ? order[i + 1] : nullptr;
}

std::vector<Message*> message_order() {
  std::vector<Message*> order;
  order.reserve(collection().message_count);
  for (Message* m = collection().head; m != nullptr; m = m->next) order.push_back(m);
  return order;
}

void free_messages() {
  MessageCollection& c = collection();
  Message* m = c.head;
  while (m != nullptr) {
    Message* next = m->next;
    delete m;
    m = next;
  }
  c.head = c.tail = c.current = nullptr;
  c.message_count = 0;
  c.file_order.clear();
  c.file_order.shrink_to_fit();
  c.preview_text.clear();
}

}  // namespace satchel
