// ListNode lists and the Shell sort of fixed-size records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bramble.h"

namespace {

// Checks the linked list and the in-place Shell sort. The list calls take the address of the head
// pointer, so the first add can set it and the free can clear it; this helper flattens a list for
// comparison. The sort sees its records only through an element size and a qsort-style comparison,
// and one comparison counts its calls in a global that must be reset before measuring.
std::vector<std::string> texts(const ListNode* node) {
  std::vector<std::string> out;
  for (; node; node = node->next) out.push_back(node->text ? node->text : "(null)");
  return out;
}

TEST(List, KeepsItemsInOrderWithTheirOwnTextCopies) {
  ListNode* list = nullptr;
  char text[] = "first";
  int payload = 7;
  ListNode* first = MLISTADD(&list, 3, text, &payload);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(list, first);
  // The caller's buffer changes after the add, so a node that kept the pointer would now read
  // "later".
  std::strcpy(text, "later");
  // A null text stays null in the node and does not become an empty string.
  ListNode* second = MLISTADD(&list, -2, nullptr, nullptr);
  ListNode* third = MLISTADD(&list, 0, "third", nullptr);
  ASSERT_NE(third, nullptr);

  EXPECT_EQ(texts(list), (std::vector<std::string>{"first", "(null)", "third"}));
  EXPECT_NE(first->text, text);
  EXPECT_EQ(first->kind, 3);
  EXPECT_EQ(first->data, &payload);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->kind, -2);
  EXPECT_EQ(second->next, third);
  EXPECT_EQ(third->next, nullptr);

  MLISTFREE(&list);
  EXPECT_EQ(list, nullptr);
  // The list does not own data: freeing it must leave the payload, here a local variable, alone.
  EXPECT_EQ(payload, 7);
  MLISTFREE(&list);
  EXPECT_EQ(list, nullptr);
  MLISTFREE(nullptr);
  EXPECT_EQ(MLISTADD(nullptr, 0, "x", nullptr), nullptr);
}

struct Record {
  int key;
  char name[9];
};

int by_key(const void* a, const void* b) {
  int x = static_cast<const Record*>(a)->key;
  int y = static_cast<const Record*>(b)->key;
  // Gives -1, 0 or 1 without the overflow that x - y could run into.
  return (x > y) - (x < y);
}

// Global because the comparison signature has no room for a context argument.
int compare_calls = 0;
int counting_ints(const void* a, const void* b) {
  ++compare_calls;
  int x = *static_cast<const int*>(a);
  int y = *static_cast<const int*>(b);
  return (x > y) - (x < y);
}

TEST(ShellSort, SortsRecordsOfAnySize) {
  // A fixed seed gives the same records in each run, so a failure can be repeated.
  std::mt19937 random(2);
  for (std::size_t n : {2u, 3u, 5u, 16u, 17u, 100u, 1000u}) {
    std::vector<Record> records(n);
    for (std::size_t i = 0; i < n; ++i) {
      // Keys run from 0 to 49, so the larger sizes are sure to contain duplicates.
      records[i].key = static_cast<int>(random() % 50);
      std::snprintf(records[i].name, sizeof records[i].name, "r%d", records[i].key);
    }
    MSHELLSORT(records.data(), n, sizeof(Record), by_key);
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) {
        ASSERT_LE(records[i - 1].key, records[i].key) << "n " << n << " at " << i;
      }
      // Whole records moved, not just keys.
      ASSERT_EQ(records[i].name, "r" + std::to_string(records[i].key));
    }
  }
}

TEST(ShellSort, SortsReversedAndEqualRuns) {
  // Starts at 0 to cover an empty vector, whose data() may be null.
  for (std::size_t n = 0; n <= 40; ++n) {
    std::vector<int> reversed(n), equal(n, 4);
    for (std::size_t i = 0; i < n; ++i) reversed[i] = static_cast<int>(n - i);
    MSHELLSORT(reversed.data(), n, sizeof(int), counting_ints);
    MSHELLSORT(equal.data(), n, sizeof(int), counting_ints);
    EXPECT_TRUE(std::is_sorted(reversed.begin(), reversed.end())) << "n " << n;
    EXPECT_EQ(equal, std::vector<int>(n, 4));
  }
}

TEST(ShellSort, MakesOnePassPerGapOverSortedRecords) {
  for (std::size_t n : {0u, 1u, 2u, 7u, 64u}) {
    std::vector<int> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<int>(i);
    compare_calls = 0;
    MSHELLSORT(values.data(), n, sizeof(int), counting_ints);
    int expected = 0;
    // In sorted data an element needs one comparison, with the one a gap before it, and then stays
    // put. For n = 7 the gaps are 3 and 1, giving 4 + 6 = 10 calls.
    for (std::size_t gap = n / 2; gap > 0; gap /= 2) expected += static_cast<int>(n - gap);
    EXPECT_EQ(compare_calls, expected) << "n " << n;
  }
}

TEST(ShellSort, IgnoresMissingArguments) {
  int values[] = {3, 1, 2};
  MSHELLSORT(nullptr, 3, sizeof(int), counting_ints);
  MSHELLSORT(values, 3, sizeof(int), nullptr);
  MSHELLSORT(values, 3, 0, counting_ints);
  // A sort that ran would have put 1 in front.
  EXPECT_EQ(values[0], 3);
}

}  // namespace
