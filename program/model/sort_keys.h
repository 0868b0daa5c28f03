// Sorting by keys worked out once per item: each key is a byte string built from the item's
// fields so that comparing two keys byte by byte (shorter first when one begins the other)
// orders the items as their fields compare one after the other. The sort is stable: items with
// equal keys keep the order they were given in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/large_blocks.h"

namespace satchel {

class SortKeys {
 public:
  // Room for `items` keys of about `bytes_per_key` bytes; throws std::bad_alloc.
  void reserve(std::size_t items, std::size_t bytes_per_key);
  // Starts the key of the next item; items are numbered 0, 1, ... in the order they start.
  void next_item();

  // Fields of the current item's key, compared in the order they are added:
  // a small number (a group, such as directories before files);
  void add_byte(std::uint8_t value);
  // a signed number;
  void add_number(std::int64_t value);
  // a text up to its first NUL and at most `limit` bytes, ASCII letters folded to lower case
  // (bytes above 127 as they are), then a NUL, so that a text sorts before the longer texts it
  // begins and the next field only counts between equal texts;
  void add_folded_text(std::string_view text, std::size_t limit = std::string_view::npos);
  // a text up to its first NUL, its bytes as they are, then a NUL.
  void add_text(std::string_view text);

  std::size_t items() const { return starts_.size(); }
  // The item numbers in the order of their keys, equal keys in item order; throws
  // std::bad_alloc.
  BlockVector<std::uint32_t> sorted_items() const;

 private:
  BlockVector<unsigned char> bytes_;  // every key, one after the other
  BlockVector<std::size_t> starts_;   // where each item's key begins in bytes_
};

// Sorts `items` stably by the keys `add_key(keys, item)` adds for each of them. Throws
// std::bad_alloc, leaving `items` as it was.
template <typename Items, typename AddKey>
void sort_by_keys(Items& items, std::size_t bytes_per_key, AddKey add_key) {
  if (items.size() < 2) return;
  SortKeys keys;
  keys.reserve(items.size(), bytes_per_key);
  for (const auto& item : items) {
    keys.next_item();
    add_key(keys, item);
  }
  const BlockVector<std::uint32_t> sorted = keys.sorted_items();
  Items reordered(items.get_allocator());
  reordered.reserve(items.size());
  for (std::uint32_t i : sorted) reordered.push_back(items[i]);
  items.swap(reordered);
}

}  // namespace satchel
