// Sorting by keys worked out once: the fields a key is built from order items as the fields
// compare, one after the other, and items with equal keys keep their order.
#include "model/sort_keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace satchel {
namespace {

// The item numbers in the order of the keys `add` builds for items 0 to count - 1.
std::vector<std::uint32_t> order_of(int count, const std::function<void(SortKeys&, int)>& add) {
  SortKeys keys;
  keys.reserve(static_cast<std::size_t>(count), 8);
  for (int i = 0; i < count; ++i) {
    keys.next_item();
    add(keys, i);
  }
  const auto sorted = keys.sorted_items();
  return {sorted.begin(), sorted.end()};
}

using Order = std::vector<std::uint32_t>;

TEST(SortKeys, NumbersInSignedOrder) {
  const std::int64_t numbers[] = {5, -1, LLONG_MAX, 0, LLONG_MIN, -300, 256};
  EXPECT_EQ((Order{4, 5, 1, 3, 0, 6, 2}),
            order_of(7, [&](SortKeys& keys, int i) { keys.add_number(numbers[i]); }));
}

TEST(SortKeys, FoldedTexts) {
  struct Case {
    std::vector<std::string> texts;
    Order order;
  } cases[] = {
      // ASCII letters without regard to case: '[' follows 'Z' but precedes 'a', so it sorts
      // before the folded letters; bytes above 127 as they are.
      {{"beta", "ALPHA", "[x", "alpha", "\x84", "\x8E"}, {2, 1, 3, 0, 4, 5}},
      // A text before the longer texts it begins, the empty text first.
      {{"abc", "ab", "", "abcd"}, {2, 1, 0, 3}},
      // Past the first eight bytes the rest decides, then the length.
      {{"Re: packet mailer b", "Re: packet mailer a", "re: packet mailer", "RE: PACKET"},
       {3, 2, 1, 0}},
      {{"12345678Z", "12345678", "12345678a", "1234567"}, {3, 1, 2, 0}},
      // A text ends at its first NUL, as a C string does.
      {{std::string("ab\0z", 4), "ab", "aa"}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.order, order_of(static_cast<int>(c.texts.size()),
                                [&](SortKeys& keys, int i) {
                                  keys.add_folded_text(c.texts[static_cast<std::size_t>(i)]);
                                }))
        << c.texts[0];
  }
  // At most `limit` bytes count: right-aligned numbers, 999 before 1.000.
  const std::string cut[] = {"    999 b", "  1.000 a", "    999 a"};
  EXPECT_EQ((Order{0, 2, 1}),
            order_of(3, [&](SortKeys& keys, int i) { keys.add_folded_text(cut[i], 7); }));
}

// The next field counts only between items equal in the fields before it, and fully equal
// keys keep the items' order.
TEST(SortKeys, FieldsInTurnAndTiesInItemOrder) {
  struct Item {
    std::uint8_t group;
    std::string name;
    std::int64_t size;
  } items[] = {{1, "b", 7}, {0, "z", 1}, {1, "a", 9}, {1, "B", 7},
               {1, "a", 3}, {0, "z", 1}, {1, "b", 2}, {1, "A", 9}};
  EXPECT_EQ((Order{1, 5, 4, 2, 7, 6, 0, 3}), order_of(8, [&](SortKeys& keys, int i) {
              keys.add_byte(items[i].group);
              keys.add_folded_text(items[i].name);
              keys.add_number(items[i].size);
            }));
  // Names as they are after the folded ones: only names equal in every byte tie.
  EXPECT_EQ((Order{5, 0, 2, 1, 4, 3}), order_of(6, [&](SortKeys& keys, int i) {
              const Item& item = items[i + 2];
              keys.add_folded_text(item.name);
              keys.add_text(item.name);
            }));
  // No fields at all: the item order.
  EXPECT_EQ((Order{0, 1, 2}), order_of(3, [](SortKeys&, int) {}));
}

TEST(SortKeys, SortByKeysReordersTheItems) {
  std::vector<std::string> names = {"delta", "Alpha", "charlie", "alpha", "Bravo"};
  sort_by_keys(names, 8,
               [](SortKeys& keys, const std::string& name) { keys.add_folded_text(name); });
  EXPECT_EQ((std::vector<std::string>{"Alpha", "alpha", "Bravo", "charlie", "delta"}), names);
  std::vector<int> one = {3};
  sort_by_keys(one, 8, [](SortKeys& keys, int n) { keys.add_number(n); });
  EXPECT_EQ(std::vector<int>{3}, one);
}

}  // namespace
}  // namespace satchel
