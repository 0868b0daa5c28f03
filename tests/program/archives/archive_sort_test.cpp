// The archive browser's orders: stored names ignoring case, extensions, the unpacked size as
// the display lines show it, and the dates and times; entries that compare equal keep their
// archive order.
#include "archives/archive_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace satchel {
namespace {

class ArchiveSort : public ::testing::Test {
 protected:
  void SetUp() override {
    // Name, and the first 11 characters of the display line: the unpacked size.
    const struct {
      const char* name;
      const char* line;
    } entries[] = {{"readme.TXT", "      1.000"}, {"b.pkt", "        999"},
                   {"README.txt", "         12"}, {"a.PKT", "      1.000"},
                   {"docs/c.pkt", "        999"}, {"noext", "         12"}};
    ListNode** end = &chain;
    for (const auto& e : entries) {
      ListNode* node = MLISTADD(end, 0, e.name, const_cast<char*>(e.line));
      read_order.push_back(node);
      end = &node->next;
    }
    table = archive_sort_table();
  }
  void TearDown() override { MLISTFREE(&chain); }

  std::vector<std::string> sorted_by(const char* name) {
    for (int i = 0; i < browser_sort_entry_count(table); ++i)
      table[i].flag = std::string(table[i].name) == name ? 1 : 0;
    EXPECT_EQ(0, sort_browser_listing(BrowserListing{table, &chain, &read_order, 0}));
    std::vector<std::string> names;
    for (const ListNode* n = chain; n != nullptr; n = n->next) names.push_back(n->text);
    return names;
  }

  ListNode* chain = nullptr;
  std::vector<ListNode*> read_order;
  BrowserSortEntry* table = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(ArchiveSort, EachOrderWithTiesInArchiveOrder) {
  // "readme.TXT" and "README.txt" are equal ignoring case: archive order, every time.
  EXPECT_EQ((Names{"a.PKT", "b.pkt", "docs/c.pkt", "noext", "readme.TXT", "README.txt"}),
            sorted_by("Name"));
  EXPECT_EQ((Names{"noext", "a.PKT", "b.pkt", "docs/c.pkt", "readme.TXT", "README.txt"}),
            sorted_by("Extension"));
  // Right-aligned sizes: 12, then 999, then 1.000; names after.
  EXPECT_EQ((Names{"noext", "README.txt", "b.pkt", "docs/c.pkt", "a.PKT", "readme.TXT"}),
            sorted_by("Size"));
  EXPECT_EQ((Names{"readme.TXT", "b.pkt", "README.txt", "a.PKT", "docs/c.pkt", "noext"}),
            sorted_by("Unsorted"));
}

// The dates of display lines, as the listing writes them from their 31st character.
TEST(ArchiveTimeSort, OrdersByTheFullYearAndTime) {
  const struct {
    const char* name;
    const char* line;
  } entries[] = {
      {"y2026.pkt", "          1          1    0%  01-01-26  00:00:00  y2026.pkt"},
      {"y2020.pkt", "          1          1    0%  31-12-20  23:59:58  y2020.pkt"},
      {"y1998.pkt", "          1          1    0%  15-06-98  12:00:00  y1998.pkt"},
      {"y1980.pkt", "          1          1    0%  01-01-80  00:00:00  y1980.pkt"},
      {"y2079.pkt", "          1          1    0%  31-12-79  23:59:58  y2079.pkt"},
      {"late.pkt", "          1          1    0%  01-01-26  00:00:02  late.pkt"},
      {"nodate.pkt", "short"},
  };
  ListNode* chain = nullptr;
  std::vector<ListNode*> read_order;
  ListNode** end = &chain;
  for (const auto& e : entries) {
    ListNode* node = MLISTADD(end, 0, e.name, const_cast<char*>(e.line));
    read_order.push_back(node);
    end = &node->next;
  }
  BrowserSortEntry* table = archive_sort_table();
  for (int i = 0; i < browser_sort_entry_count(table); ++i)
    table[i].flag = std::string(table[i].name) == "Time" ? 1 : 0;
  EXPECT_EQ(0, sort_browser_listing(BrowserListing{table, &chain, &read_order, 0}));
  std::vector<std::string> names;
  for (const ListNode* n = chain; n != nullptr; n = n->next) names.push_back(n->text);
  MLISTFREE(&chain);
  EXPECT_EQ((Names{"nodate.pkt", "y1980.pkt", "y1998.pkt", "y2020.pkt", "y2026.pkt", "late.pkt",
                   "y2079.pkt"}),
            names);
}

}  // namespace
}  // namespace satchel
