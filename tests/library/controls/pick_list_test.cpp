// Pick lists on the in-memory display: drawing, movement, callbacks, key filters, refills.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bramble.h"
#include "controls/pick_list.h"
#include "screen_fixture.h"

namespace {

constexpr std::uint16_t kUp = 0x4800, kDown = 0x5000, kPgUp = 0x4900, kPgDn = 0x5100,
                        kHome = 0x4700, kEnd = 0x4F00, kEnter = 13, kEsc = 27, kF10 = 0x4400;

// What the callbacks saw, in order: "c12" current 12, "l3" leaving 3, "k<code>" a key.
std::vector<std::string> events;
int list_id = 0;
std::vector<std::pair<int, int>> positions;  // top and row at each on_current

void record_current(int index) {
  events.push_back("c" + std::to_string(index));
  std::int16_t top = 0, row = 0;
  WPGETINFO(list_id, &top, &row);
  positions.emplace_back(top, row);
}
void record_leave(int index) {
  events.push_back("l" + std::to_string(index));
}

class PickListTest : public test_screen::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    events.clear();
    positions.clear();
    // Scheme slot 20: entry i is attribute 0x10 + i, so colours can be told apart.
    unsigned char scheme[17];
    for (int i = 0; i < 17; ++i) scheme[i] = static_cast<unsigned char>(0x10 + i);
    WSETSCHEME(20, scheme);
    // Ten client rows, 20 columns, at screen (5, 3).
    window = WDEFINE(4, 2, 25, 13, 20, 0x03, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", nullptr);
  }
  void TearDown() override {
    if (list_id != 0) WPRELEASE(list_id, 0);
    list_id = 0;
    ScreenTest::TearDown();
  }
  void make_items(int count, const char* prefix = "item ") {
    texts.clear();
    for (int i = 0; i < count; ++i) texts.push_back(prefix + std::to_string(i));
    nodes.assign(count, ListNode{});
    for (int i = 0; i < count; ++i) {
      nodes[i].text = texts[i].data();
      nodes[i].next = i + 1 < count ? &nodes[i + 1] : nullptr;
    }
  }
  int define(int count) {
    make_items(count);
    list_id = WPDEFINE(window, count ? nodes.data() : nullptr, 1);
    WPSETFUNC(list_id, record_current, record_leave, nullptr, nullptr);
    return list_id;
  }
  // Client row i of the list window on the display.
  std::string shown(int i) const { return row_text(3 + i, 5, 20); }
  std::uint8_t attr(int i) const { return display.attr(3 + i, 5); }

  int window = 0;
  std::vector<std::string> texts;
  std::vector<ListNode> nodes;
};

TEST_F(PickListTest, ThirtyItemsInTenRowsPageWalk) {
  define(30);
  WPSHOW(list_id, 0, 1, 0, 3);
  press({kPgDn, kPgDn, kPgDn, kPgUp, kPgUp, kPgUp, kEnter});
  EXPECT_EQ(WPACTIVE(list_id), 0);
  EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{
                           {0, 3}, {9, 3}, {18, 3}, {20, 9}, {11, 9}, {2, 9}, {0, 0}}));
  EXPECT_EQ(events, (std::vector<std::string>{"c3", "l3", "c12", "l12", "c21", "l21", "c29", "l29",
                                              "c20", "l20", "c11", "l11", "c0", "l0"}));
}

TEST_F(PickListTest, HomeEndAndEdges) {
  define(30);
  // Home on the first item calls nothing; Up there does nothing; End does call on_leave.
  press({kHome, kUp, kEnd, kDown, kHome, kEnter});
  EXPECT_EQ(WPACTIVE(list_id), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"c0", "l0", "c29", "l29", "c0", "l0"}));
  EXPECT_EQ(positions[1], std::make_pair(20, 9));
}

TEST_F(PickListTest, PgUpOnFirstItemStillCallsLeave) {
  define(30);
  press({kPgUp, kEsc});
  EXPECT_EQ(WPACTIVE(list_id), -1);
  EXPECT_EQ(events, (std::vector<std::string>{"c0", "l0", "c0"}));
}

TEST_F(PickListTest, ScrollsAtTheWindowEdges) {
  define(12);
  WPSHOW(list_id, 0, 1, 0, 9);
  press({kDown, kDown, kDown, kUp, kEnter});
  EXPECT_EQ(WPACTIVE(list_id), 10);
  EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{{0, 9}, {1, 9}, {2, 9}, {2, 8}}));
  EXPECT_EQ(shown(0), "item 2              ");
  EXPECT_EQ(shown(9), "item 11             ");
}

TEST_F(PickListTest, ShortListStopsAtItsEnd) {
  define(4);
  press({kDown, kDown, kDown, kDown, kHome, kEnd, kHome, kPgDn, kEnter});
  EXPECT_EQ(WPACTIVE(list_id), 3);
  EXPECT_EQ(events, (std::vector<std::string>{"c0", "l0", "c1", "l1", "c2", "l2", "c3", "l3", "c0",
                                              "l0", "c3", "l3", "c0", "l0", "c3", "l3"}));
  EXPECT_EQ(positions.back(), std::make_pair(0, 3));
  EXPECT_EQ(shown(4), std::string(20, ' '));
}

TEST_F(PickListTest, EmptyList) {
  define(0);
  press({kDown, kUp, kPgDn, kPgUp, kHome, kEnd, kEnter});
  EXPECT_EQ(WPACTIVE(list_id), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"c0", "l0"}));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(shown(i), std::string(20, ' '));
    EXPECT_EQ(attr(i), 0x10);  // cleared in colour 0
  }
}

TEST_F(PickListTest, EscAndF10CancelWithoutLeave) {
  define(5);
  press({kDown, kF10});
  EXPECT_EQ(WPACTIVE(list_id), -1);
  EXPECT_EQ(events, (std::vector<std::string>{"c0", "l0", "c1"}));
  // The next run starts where the last one ended.
  events.clear();
  press({kEsc});
  EXPECT_EQ(WPACTIVE(list_id), -1);
  EXPECT_EQ(events, (std::vector<std::string>{"c1"}));
}

TEST_F(PickListTest, KeypadEnterChooses) {
  define(5);
  press({kDown, 0xE00D});
  EXPECT_EQ(WPACTIVE(list_id), 1);
}

TEST_F(PickListTest, RowsAreCutPaddedAndColouredByKind) {
  make_items(5);
  texts[1] = "a text much longer than the twenty columns";
  nodes[1].text = texts[1].data();
  nodes[0].kind = 1;
  nodes[1].kind = 2;
  nodes[2].kind = 5;
  nodes[3].kind = 7;
  list_id = WPDEFINE(window, nodes.data(), 0);
  WPSHOW(list_id, 1, 1, -1, -1);
  EXPECT_EQ(shown(0), "item 0              ");
  EXPECT_EQ(shown(1), "a text much longer t");
  EXPECT_EQ(attr(0), 0x10 + 6);   // kind 1, highlighted
  EXPECT_EQ(attr(1), 0x10 + 9);   // kind 2
  EXPECT_EQ(attr(2), 0x10 + 15);  // kind 5
  EXPECT_EQ(attr(3), 0x10 + 4);   // other kinds
  EXPECT_EQ(attr(5), 0x10);       // below the items: colour 0
  // A shorter text replaces a longer one completely.
  texts[1] = "short";
  nodes[1].text = texts[1].data();
  WPSHOW(list_id, 0, 0, -1, -1);
  EXPECT_EQ(shown(1), "short               ");
  EXPECT_EQ(attr(0), 0x10 + 5);  // not highlighted
}

// The supplier is asked once per visible row and may set the row's kind.
std::vector<int> asked;
ListNode* supplied_nodes = nullptr;
std::string supplied;
const char* supply(int index) {
  asked.push_back(index);
  supplied_nodes[index].kind = index % 2 ? 3 : 0;
  supplied = "row " + std::to_string(index);
  return supplied.c_str();
}

const char* supply_plain(int index) {
  supplied = "row " + std::to_string(index);
  return supplied.c_str();
}

TEST_F(PickListTest, TextSupplierSetsTextAndKind) {
  asked.clear();
  make_items(15);
  supplied_nodes = nodes.data();
  list_id = WPDEFINE(window, nodes.data(), 1);
  WPSETFUNC(list_id, nullptr, nullptr, nullptr, supply);
  WPSHOW(list_id, 1, 1, 5, 0);
  EXPECT_EQ(asked, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(shown(0), "row 5               ");
  EXPECT_EQ(attr(0), 0x10 + 12);  // kind 3 highlighted
  EXPECT_EQ(attr(1), 0x10 + 4);   // kind 0
  EXPECT_EQ(attr(2), 0x10 + 11);  // kind 3
}

// Key filter: F2 is handled (low word 0), Space becomes Down, 'q' closes the list.
std::int32_t filter(std::int32_t key) {
  events.push_back("k" + std::to_string(key & 0xFFFF));
  if ((key & 0xFFFF) == 0x3C00) return 0x3C0000;  // scan code kept, low word 0
  if ((key & 0xFF) == ' ') return 0x5000;
  if ((key & 0xFF) == 'q') return 27;
  return key;
}

TEST_F(PickListTest, KeyFilterHandlesReplacesAndCloses) {
  define(10);
  WPSETFUNC(list_id, record_current, record_leave, filter, nullptr);
  press({0x3C00, ' ', 'q'});
  display.clear_record();
  EXPECT_EQ(WPACTIVE(list_id), -1);
  EXPECT_EQ(events, (std::vector<std::string>{"c0", "k15360", "k32", "l0", "c1", "k113"}));
  std::int16_t top = -1, row = -1;
  EXPECT_EQ(WPGETINFO(list_id, &top, &row), 0);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(WPGETINFO(list_id, nullptr, nullptr), 0);
}

TEST_F(PickListTest, HandledKeyRedrawsOnceWithoutCurrentCallback) {
  define(10);
  WPSETFUNC(list_id, record_current, record_leave, filter, nullptr);
  press({0x3C00, 0x3C00, kEsc});
  std::vector<std::size_t> shows;
  keyboard.before_read = [&] { shows.push_back(display.show_calls()); };
  EXPECT_EQ(WPACTIVE(list_id), -1);
  EXPECT_EQ(events, (std::vector<std::string>{"c0", "k15360", "k15360", "k27"}));
  ASSERT_EQ(shows.size(), 3u);
  // Each handled key repaints the page (frozen: one update), no callback.
  EXPECT_EQ(shows[1] - shows[0], 1u);
  EXPECT_EQ(shows[2] - shows[1], 1u);
}

TEST_F(PickListTest, RedefineWithShorterChains) {
  define(30);
  WPSHOW(list_id, 1, 1, 10, 5);  // current 15
  make_items(20, "new ");
  EXPECT_EQ(WPREDEFINE(list_id, nodes.data()), list_id);
  std::int16_t top = 0, row = 0;
  WPGETINFO(list_id, &top, &row);
  EXPECT_EQ(top, 10);  // 15 is still in the chain: the page keeps its place
  EXPECT_EQ(row, 5);
  EXPECT_EQ(shown(0), "new 10              ");
  EXPECT_EQ(shown(9), "new 19              ");
  make_items(16, "less ");
  WPREDEFINE(list_id, nodes.data());
  WPGETINFO(list_id, &top, &row);
  EXPECT_EQ(top, 10);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(shown(6), std::string(20, ' '));  // cleared rows at the foot of the page
  make_items(15, "fewer ");
  WPREDEFINE(list_id, nodes.data());
  WPGETINFO(list_id, &top, &row);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(shown(0), "fewer 0             ");
  EXPECT_TRUE(events.empty());  // no callback from a refill
}

// A list without a chain: rows, texts and kinds come from the count and the callbacks; it
// moves, pages and shrinks as a chain's list does, and a chain can be given back.
std::int16_t kind_of(int index) {
  return index % 3 == 0 ? 2 : 0;
}

TEST_F(PickListTest, RowsWithoutAChainComeFromTheCallbacks) {
  asked.clear();
  list_id = WPDEFINE(window, nullptr, 1);
  WPSETFUNC(list_id, record_current, record_leave, nullptr, supply_plain);
  EXPECT_EQ(0, WPSETROWS(list_id, 200000, kind_of));
  WPSHOW(list_id, 1, 1, -1, -1);
  EXPECT_EQ(shown(0), "row 0               ");
  EXPECT_EQ(attr(0), 0x10 + 10);  // kind 2, highlighted
  EXPECT_EQ(attr(1), 0x10 + 4);   // kind 0
  EXPECT_EQ(attr(3), 0x10 + 9);   // kind 2
  press({kEnd, kUp, kEnter});
  EXPECT_EQ(WPACTIVE(list_id), 199998);
  EXPECT_EQ(shown(9), "row 199999          ");
  std::int32_t top = 0, row = 0;
  WPGETINFO32(list_id, &top, &row);
  EXPECT_EQ(top, 199990);
  EXPECT_EQ(row, 8);

  // Fewer rows than the current index: back to the first; fewer than the window: blank rows.
  EXPECT_EQ(0, WPSETROWS(list_id, 4, nullptr));
  WPGETINFO32(list_id, &top, &row);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(shown(3), "row 3               ");
  EXPECT_EQ(attr(3), 0x10 + 4);  // no kind callback: kind 0
  EXPECT_EQ(shown(4), std::string(20, ' '));
  EXPECT_EQ(0, WPSETROWS(list_id, -5, nullptr));  // no rows at all
  EXPECT_EQ(shown(0), std::string(20, ' '));
  EXPECT_EQ(WPSETROWS(9999, 1, nullptr), 436);

  // A chain again.
  make_items(3, "node ");
  WPSETFUNC(list_id, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(WPREDEFINE(list_id, nodes.data()), list_id);
  EXPECT_EQ(shown(2), "node 2              ");
  EXPECT_EQ(shown(3), std::string(20, ' '));
}

TEST_F(PickListTest, ListWithoutRowsStillReturnsIndicesInRange) {
  make_items(5);
  list_id = WPDEFINE(9999, nodes.data(), 1);  // no such window: no rows, nothing drawn
  WPSETFUNC(list_id, record_current, record_leave, nullptr, nullptr);
  press({kPgDn, kPgDn, kDown, kPgDn, kEnter});
  int chosen = WPACTIVE(list_id);
  EXPECT_GE(chosen, 0);
  EXPECT_LT(chosen, 5);
  for (const auto& [top, row] : positions) EXPECT_GE(top + row, 0);
}

TEST_F(PickListTest, UnknownListIdGives436) {
  EXPECT_EQ(WPACTIVE(9999), 436);
  EXPECT_EQ(WPSHOW(9999, 0, 1, -1, -1), 436);
  EXPECT_EQ(WPREDEFINE(9999, nullptr), 436);
  EXPECT_EQ(WPGETINFO(9999, nullptr, nullptr), 436);
  EXPECT_EQ(WPSETFUNC(9999, nullptr, nullptr, nullptr, nullptr), 436);
  EXPECT_EQ(WPRELEASE(9999, 0), 436);
}

TEST_F(PickListTest, IdsCountUpAndReleaseDeactivates) {
  define(3);
  int second = WPDEFINE(window, nodes.data(), 0);
  EXPECT_EQ(second, list_id + 1);
  WACTIVE(window);
  EXPECT_EQ(WPRELEASE(second, 1), 0);
  EXPECT_FALSE(WGETSTATUS(window) & 0x100);
  EXPECT_EQ(WPRELEASE(second, 0), 436);
  EXPECT_EQ(WPDEFINE(window, nullptr, 0), second + 1);
  WPRELEASE(second + 1, 0);
}

}  // namespace

TEST_F(PickListTest, AResizedWindowKeepsTheCurrentItemInView) {
  ASSERT_EQ(WSETRESIZE(0, 0, nullptr), 0);
  WSETLAYOUT(window, WLAYOUT_START, WLAYOUT_START, WLAYOUT_START, WLAYOUT_END);
  define(30);
  WPSHOW(list_id, 1, 1, 18, 9);  // item 27 on the last of ten rows

  // Five rows: the current item moves up to the last of them.
  display.resize_display(80, 20);
  press({kEnter});
  EXPECT_EQ(WPACTIVE(list_id), 27);
  EXPECT_EQ(shown(0), "item 23             ");
  EXPECT_EQ(shown(4), "item 27             ");
  EXPECT_EQ(attr(4), 0x11);  // highlighted

  // Twenty-five rows: the items before it fill the window up to the end of the list.
  display.resize_display(80, 40);
  press({kEnter});
  EXPECT_EQ(WPACTIVE(list_id), 27);
  EXPECT_EQ(shown(0), "item 5              ");
  EXPECT_EQ(shown(22), "item 27             ");
  EXPECT_EQ(attr(22), 0x11);
  EXPECT_EQ(shown(24), "item 29             ");
}
