// The messages of an open mail file: adding, relinking and freeing.
#include "model/message.h"

#include <new>

namespace satchel {

namespace {

// Packets carry few areas; past this many distinct tags each message keeps its own copy.
constexpr std::size_t kMostSharedTags = 4096;

}  // namespace

bool append_messages(MailFile& into, MailFile& from) {
  if (from.message_count == 0) return true;
  try {
    into.file_order.reserve(into.file_order.size() + from.file_order.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Each takes what it needs first and moves nothing when that fails; the records moved
  // before the texts failed are only memory held until the file is freed.
  if (!into.records.adopt(from.records) || !into.texts.adopt(from.texts)) return false;
  into.file_order.insert(into.file_order.end(), from.file_order.begin(), from.file_order.end());
  if (into.tail != nullptr)
    into.tail->next = from.head;
  else
    into.head = from.head;
  into.tail = from.tail;
  into.message_count += from.message_count;
  from.head = from.tail = nullptr;
  from.message_count = 0;
  from.file_order.clear();
  return true;
}

Message* add_message(MailFile& c) {
  try {
    c.file_order.push_back(nullptr);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  Message* message = c.records.allocate();
  if (message == nullptr) {
    c.file_order.pop_back();
    return nullptr;
  }
  c.file_order.back() = message;
  if (c.tail != nullptr)
    c.tail->next = message;
  else
    c.head = message;
  c.tail = message;
  return message;
}

HeldText keep_text(MailFile& file, std::string_view text) {
  return file.texts.keep(text.data(), text.size());
}

HeldText keep_shared_text(MailFile& c, std::string_view text) {
  if (text.empty()) return {};
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  HeldText& recent =
      c.recent_shared_texts[(text.size() * 31 + byte(text.size() / 2) * 7 +
                             byte(text.size() - 1)) %
                            c.recent_shared_texts.size()];
  if (recent == text) return recent;
  auto found = c.shared_texts.find(text);
  // The set holds views of kept texts.
  if (found != c.shared_texts.end()) return recent = HeldText::at(found->data());
  HeldText kept = keep_text(c, text);
  if (c.shared_texts.size() < kMostSharedTags) c.shared_texts.insert(kept);
  return recent = kept;
}

void relink_messages(MailFile& c, const MessageOrder& order) {
  c.listed_in_file_order = false;
  c.head = order.empty() ? nullptr : order.front();
  c.tail = order.empty() ? nullptr : order.back();
  for (size_t i = 0; i < order.size(); ++i)
    order[i]->next = i + 1 < order.size() ? order[i + 1] : nullptr;
}

MessageOrder message_order(const MailFile& c) {
  // The copy of an array takes far less than a walk over records spread across the memory.
  if (c.listed_in_file_order && c.file_order.size() == c.message_count) return c.file_order;
  MessageOrder order;
  order.reserve(c.message_count);
  for (Message* m = c.head; m != nullptr; m = m->next) order.push_back(m);
  return order;
}

void free_messages(MailFile& c) {
  c.head = c.tail = c.current = nullptr;
  c.cut_before_text = nullptr;
  c.message_count = 0;
  c.file_order.clear();
  c.file_order.shrink_to_fit();
  c.listed_in_file_order = true;
  c.records.clear();
  std::unordered_set<std::string_view>().swap(c.shared_texts);
  c.recent_shared_texts.fill({});
  c.texts.clear();
  c.salvaged = false;
  c.damaged_ranges.clear();
  c.stored_identities.clear();
}

}  // namespace satchel
