// The key queue: pushed keys come first and in order, the keyboard is read only when the
// queue is empty, a failed read pauses before returning 0.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "bramble.h"
#include "window/key_queue.h"
#include "window/services.h"

namespace bramble {
namespace {

// A keyboard that hands out scripted events and counts what it is asked.
class ScriptedKeyboard : public Keyboard {
 public:
  int read_key(KeyEvent& event, bool wait) override {
    ++reads;
    last_wait = wait;
    if (events.empty()) return 1;
    event = events.front();
    events.pop_front();
    return 0;
  }
  int flush() override {
    ++flushes;
    events.clear();
    return 0;
  }
  void pause(int milliseconds) override { paused_ms += milliseconds; }

  std::deque<KeyEvent> events;
  int reads = 0;
  int flushes = 0;
  int paused_ms = 0;
  bool last_wait = false;
};

KeyEvent event_of(std::uint8_t ch, std::uint8_t scan, std::uint8_t status, std::uint16_t shift) {
  KeyEvent event;
  event.ch = ch;
  event.scan = scan;
  event.status = status;
  event.shift = shift;
  event.time = 0x01020304;
  return event;
}

class KeyQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    set_services(nullptr, &keys);
    free_keys();
    keys.flushes = 0;
  }
  void TearDown() override { set_services(nullptr, nullptr); }
  ScriptedKeyboard keys;
};

TEST_F(KeyQueue, PushedKeysComeFirstInOrderThenTheKeyboard) {
  keys.events.push_back(event_of('a', 0x1E, 0, 0));
  EXPECT_EQ(MPUTKEY(13), 0);
  EXPECT_EQ(MPUTKEY(0x4800), 0);
  EXPECT_EQ(MPUTKEY(27), 0);
  EXPECT_EQ(MGETKEY(0), 13u);
  EXPECT_EQ(MGETKEY(0), 0x4800u);
  EXPECT_EQ(MGETKEY(0), 27u);
  EXPECT_EQ(keys.reads, 0);
  EXPECT_EQ(MGETKEY(0), 0x001E0061u);
  EXPECT_EQ(keys.reads, 1);
  EXPECT_TRUE(keys.last_wait);
}

TEST_F(KeyQueue, FreeKeyEmptiesTheQueueAndFlushesTheKeyboard) {
  MPUTKEY(13);
  MPUTKEY(13);
  keys.events.push_back(event_of('x', 0x2D, 0, 0));
  EXPECT_EQ(MFREEKEY(), 0);
  EXPECT_EQ(keys.flushes, 1);
  keys.events.push_back(event_of('y', 0x15, 0, 0));
  EXPECT_EQ(MGETKEY(0) & 0xFFFF, static_cast<std::uint32_t>('y'));
}

TEST_F(KeyQueue, EventsBecomeKeyCodes) {
  keys.events = {
      event_of(0xE0, 0x48, 0x02, 0),     // grey Up
      event_of(0x0D, 0xE0, 0x02, 0),     // keypad Enter
      event_of(0x0D, 0x1C, 0x00, 0),     // Enter
      event_of(0x00, 0x10, 0x02, 0x08),  // Alt-Q
      event_of(0x00, 0x2A, 0x01, 0x02),  // Shift alone
  };
  EXPECT_EQ(MGETKEY(0), 0x00484800u);
  EXPECT_EQ(MGETKEY(0), 0x00E0E00Du);
  EXPECT_EQ(MGETKEY(0), 0x001C000Du);
  EXPECT_EQ(MGETKEY(0), 0x08101000u);
  EXPECT_EQ(MGETKEY(0) & 0xFFFF, 0u);
}

TEST_F(KeyQueue, FailedReadPausesAndGivesZero) {
  EXPECT_EQ(MGETKEY(0), 0u);
  EXPECT_EQ(keys.paused_ms, 100);
  // Without waiting, no key is no failure: no pause.
  EXPECT_EQ(MGETKEY(0x0001) & 0xFFFF, 0u);
  EXPECT_FALSE(keys.last_wait);
  EXPECT_EQ(keys.paused_ms, 100);
}

TEST_F(KeyQueue, RawRecordOfAReadAndOfAPushedKey) {
  keys.events.push_back(event_of(0x00, 0x3B, 0x02, 0x0102));
  std::uint8_t raw[10];
  std::memset(raw, 0xAA, sizeof raw);
  EXPECT_EQ(MGETKEY(0x8000, raw) & 0xFFFF, 0x3B00u);
  const std::uint8_t read_record[10] = {0x00, 0x3B, 0x02, 0x00, 0x02, 0x01, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(0, std::memcmp(raw, read_record, 10));

  MPUTKEY(0x08101000);  // Alt-Q with Alt down
  std::memset(raw, 0xAA, sizeof raw);
  EXPECT_EQ(MGETKEY(0x8000, raw), 0x08101000u);
  const std::uint8_t pushed_record[10] = {0x00, 0x10, 0, 0, 0x08, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(raw, pushed_record, 10));
  MPUTKEY(13);
  EXPECT_EQ(MGETKEY(0x8000, nullptr), 13u);  // a null record is allowed
}

TEST_F(KeyQueue, SixtyThreeKeysFitAndTheRingWraps) {
  for (int round = 0; round < 3; ++round) {
    for (std::uint32_t k = 1; k <= 63; ++k) MPUTKEY(k);
    for (std::uint32_t k = 1; k <= 63; ++k) ASSERT_EQ(MGETKEY(0), k);
  }
  EXPECT_EQ(keys.reads, 0);
}

TEST_F(KeyQueue, AFullQueueRefusesTheNextKeyAndKeepsItsKeys) {
  struct Case {
    std::uint32_t pushed;  // keys pushed, 1, 2, 3 ...
    std::uint32_t kept;    // keys that come out again
  };
  const Case cases[] = {{62, 62}, {63, 63}, {64, 63}, {100, 63}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pushed);
    // Start from another place of the ring, so that the refusal holds across its wrap.
    for (int i = 0; i < 40; ++i) {
      MPUTKEY(1);
      MGETKEY(0);
    }
    for (std::uint32_t k = 1; k <= c.pushed; ++k) EXPECT_EQ(MPUTKEY(k), k <= 63 ? 0 : 421);
    for (std::uint32_t k = 1; k <= c.kept; ++k) ASSERT_EQ(MGETKEY(0), k);
    keys.events.push_back(event_of('z', 0x2C, 0, 0));
    EXPECT_EQ(MGETKEY(0) & 0xFFFF, static_cast<std::uint32_t>('z'));
    EXPECT_EQ(MPUTKEY(7), 0);  // room again once the keys are read
    EXPECT_EQ(MGETKEY(0), 7u);
  }
}

}  // namespace
}  // namespace bramble
