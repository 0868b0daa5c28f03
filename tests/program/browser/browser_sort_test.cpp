// The table-driven sort of a browser listing: a chain of entries sorted by the chosen entry of
// a sort table and relinked, the read order coming back through an entry without comparison.
#include "screen/browser_sort.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <string>
#include <vector>

namespace satchel {
namespace {

// The comparators get pointers to elements of an array of node pointers, not nodes, hence the
// extra dereference before the text can be read.
const ListNode* node_at(const void* p) {
  return *static_cast<ListNode* const*>(p);
}

int by_name(const void* a, const void* b) {
  return strcasecmp(node_at(a)->text, node_at(b)->text);
}

int by_length(const void* a, const void* b) {
  // Sizes are cast to int before subtracting because unsigned subtraction would wrap: "ccc"
  // against "delta" must give 3 - 5 = -2.
  return static_cast<int>(std::string(node_at(a)->text).size()) -
         static_cast<int>(std::string(node_at(b)->text).size());
}

class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Holds the address of the link to fill next: first the chain head, then the last node's next,
    // so nodes are linked in the order of the names.
    ListNode** end = &chain;
    for (const char* name : {"delta", "Alpha", "ccc", "bravo-long"}) {
      ListNode* node = MLISTADD(end, 0, name, nullptr);
      read_order.push_back(node);
      end = &node->next;
    }
    listing.table = table;
    // The listing gets the address of the head pointer, so a sort that puts another node first is
    // seen by names() and TearDown().
    listing.chain = &chain;
    listing.file_order = &read_order;
  }
  void TearDown() override { MLISTFREE(&chain); }
  std::vector<std::string> names() const {
    std::vector<std::string> list;
    for (const ListNode* n = chain; n != nullptr; n = n->next) list.push_back(n->text);
    return list;
  }
  // Clears every flag before setting one, so exactly one entry is chosen.
  void choose(int entry) {
    for (BrowserSortEntry& e : table) e.flag = 0;
    table[entry].flag = 1;
  }

  BrowserSortEntry table[kBrowserSortEntries] = {
      {1, "Name", by_name}, {0, "Size", by_length}, {0, "Unsorted", nullptr}};
  ListNode* chain = nullptr;
  std::vector<ListNode*> read_order;
  BrowserListing listing;
};

using Names = std::vector<std::string>;

TEST_F(Listing, TableCountAndChoice) {
  EXPECT_EQ(3, browser_sort_entry_count(table));
  EXPECT_EQ(0, browser_sort_chosen(table));
  choose(2);
  EXPECT_EQ(2, browser_sort_chosen(table));
  // Every slot is named here, so the count must stop at the array's size rather than at an unnamed
  // entry.
  BrowserSortEntry full[kBrowserSortEntries];
  for (BrowserSortEntry& e : full) e.name = "x";
  EXPECT_EQ(kBrowserSortEntries, browser_sort_entry_count(full));
}

TEST_F(Listing, SortsByTheChosenEntryAndBackToTheReadOrder) {
  ASSERT_EQ(0, sort_browser_listing(listing));
  EXPECT_EQ((Names{"Alpha", "bravo-long", "ccc", "delta"}), names());
  choose(1);
  ASSERT_EQ(0, sort_browser_listing(listing));
  // Only the ends are checked, as "delta" and "Alpha" both have length 5 and compare equal.
  EXPECT_EQ("bravo-long", names().back());
  EXPECT_EQ("ccc", names().front());
  choose(2);
  ASSERT_EQ(0, sort_browser_listing(listing));
  EXPECT_EQ((Names{"delta", "Alpha", "ccc", "bravo-long"}), names());
  EXPECT_EQ(nullptr, read_order.back()->next);
}

// Without a read-order index the sort starts from the chain as it stands.
TEST_F(Listing, WithoutReadOrderIndex) {
  listing.file_order = nullptr;
  ASSERT_EQ(0, sort_browser_listing(listing));
  choose(2);
  ASSERT_EQ(0, sort_browser_listing(listing));
  // Entry 2 has no comparator and there is no index to restore from, so the name order of the
  // first sort remains.
  EXPECT_EQ((Names{"Alpha", "bravo-long", "ccc", "delta"}), names());
}

}  // namespace
}  // namespace satchel
