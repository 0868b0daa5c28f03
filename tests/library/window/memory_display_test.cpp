// The in-memory services themselves: the show record, refused modes and the scripted keyboard.
#include <gtest/gtest.h>

#include "window/memory_display.h"

namespace {

// Exercises the in-memory display and keyboard on their own, so that the window tests can rely on
// their records: what a show copies and counts, which modes are refused, and how scripted keys are
// read.
TEST(MemoryDisplay, ShowsExactlyTheRequestedRangeAndCountsIt) {
  bramble::MemoryDisplay d(10, 2);
  bramble::Cell* buffer = d.screen_buffer();
  for (int i = 0; i < 20; ++i) buffer[i] = static_cast<bramble::Cell>(0x1E00 | ('a' + i));
  // Start and length are in bytes, two per cell: cell 3 onward, 4 cells, which are 'd' to 'g'.
  d.show(buffer, 2 * 3, 2 * 4);
  EXPECT_EQ(d.text(0), "   defg   ");
  EXPECT_EQ(d.attr(0, 3), 0x1E);
  EXPECT_EQ(d.show_calls(), 1u);
  EXPECT_EQ(d.cells_shown(), 4u);
  // Cell 18 of 20 with 5 cells asked for: only 2 are left, so the count goes from 4 to 6.
  d.show(buffer, 2 * 18, 2 * 10);  // cut at the end of the screen
  EXPECT_EQ(d.text(1), "        st");
  EXPECT_EQ(d.cells_shown(), 6u);
  d.clear_record();
  EXPECT_EQ(d.show_calls(), 0u);
}

TEST(MemoryDisplay, RefusesModesItWasNotToldToAllow) {
  bramble::MemoryDisplay d(80, 25);
  bramble::TextMode m = d.query_mode();
  m.rows = 50;
  EXPECT_EQ(d.set_mode(m), 355);
  EXPECT_EQ(d.rows(), 25);
  d.allow_mode(80, 50);
  EXPECT_EQ(d.set_mode(m), 0);
  EXPECT_EQ(d.rows(), 50);
  EXPECT_EQ(d.cells().size(), 80u * 50u);
}

TEST(MemoryKeyboard, HandsOutQueuedKeysAndFailsWhenToldOrEmpty) {
  bramble::MemoryKeyboard k;
  k.push_char(13, 0x1C);
  k.push_extended(0x48);
  bramble::KeyEvent e;
  ASSERT_EQ(k.read_key(e, true), 0);
  EXPECT_EQ(e.ch, 13);
  EXPECT_EQ(e.scan, 0x1C);
  // A forced failure leaves the queue alone: the extended key is still there for the next read.
  k.fail = true;
  EXPECT_NE(k.read_key(e, true), 0);
  k.fail = false;
  ASSERT_EQ(k.read_key(e, false), 0);
  EXPECT_EQ(e.scan, 0x48);
  EXPECT_EQ(e.status, 0x02);
  EXPECT_NE(k.read_key(e, true), 0);  // empty: a failure, never a hang
  k.push_char('x');
  EXPECT_EQ(k.flush(), 0);
  EXPECT_TRUE(k.queue.empty());
  // Failed reads count too: two keys, one forced failure and one on the empty queue.
  EXPECT_EQ(k.reads, 4);
}

}  // namespace
