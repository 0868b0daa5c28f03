// The viewer's display lines: a message read back from its packet, wrapped and given kinds.
#include "browser/view_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../model/packet_fixture.h"
#include "model/control_lines.h"
#include "screen/list_state.h"

namespace satchel {
namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;
using Lines = std::vector<std::pair<std::string, int>>;

// Loads packets and compares the display lines built from them by text, kind and order. The helper
// view() takes the whole path: load the packet, refresh the list rows, make one message current in
// the shared list state, build the lines and copy them out as pairs. The built view stays in place
// after that, so a test can go on to change its width or clear it.
class ViewText : public PacketFixture {
 protected:
  void TearDown() override {
    // The view and the message pointer in list_state are dropped before the base teardown deals
    // with the packet they came from.
    free_view_text();
    list_state() = ListState{};
    PacketFixture::TearDown();
  }

  // Loads the packet and builds the display lines of message `index` at width `width`.
  Lines view(const PacketPlan& plan, int index, int width, bool scan = false) {
    // This has to be EXPECT, since a failed ASSERT returns without a value and the method returns
    // Lines.
    EXPECT_EQ(load(plan), 0);
    refresh_list_rows();
    list_state().current_index = index;
    list_state().current_message = message_at(index);
    EXPECT_EQ(load_view_text(scan, width), 0);
    Lines lines;
    for (const ViewLine& line : view_text().lines) lines.emplace_back(line.text, line.kind);
    return lines;
  }
};

TEST_F(ViewText, WrapsEachLineAndKeepsItsKind) {
  PacketPlan plan;
  MessageFields m;
  const std::string pid = "\x01PID: " + std::string(90, 'k');
  m.text = test_packets::text_of({"AREA:TEST.AREA", "\x01MSGID: 2:5020/7 12345678", pid,
                                  "Hello there", "", " JD> a quoted line", std::string(100, 'x'),
                                  "--- tear", " * Origin: Test (2:5020/7)", "SEEN-BY: 5020/1 2"});
  plan.messages = {m};
  Lines lines = view(plan, 0, 79);
  Lines expected = {
      {"AREA:TEST.AREA", kLineArea},
      {"\x01MSGID: 2:5020/7 12345678", kLineKludge},
      // The kludge breaks after its blank and then at W; every row keeps kind 11.
      {"\x01PID: ", kLineKludge},
      {std::string(79, 'k'), kLineKludge},
      {std::string(11, 'k'), kLineKludge},
      {"Hello there", kLineText},
      {"", kLineText},
      {" JD> a quoted line", kLineQuote},
      {std::string(79, 'x'), kLineText},
      {std::string(21, 'x'), kLineText},
      {"--- tear", kLineClosing},
      {" * Origin: Test (2:5020/7)", kLineClosing},
      {"SEEN-BY: 5020/1 2", kLineSeenBy},
      {"", kLineText},  // after the last line end, before the NUL
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(ViewText, OneEmptyRowForAnEmptyTextAndNothingWithoutMessages) {
  PacketPlan plan;
  MessageFields m;
  m.text = "";
  plan.messages = {m};
  EXPECT_EQ(view(plan, 0, 79), (Lines{{"", kLineText}}));

  free_view_text();
  // The packet stays loaded; a null current message is enough to give success with no lines, while
  // an empty text gives one empty row.
  list_state().current_message = nullptr;
  EXPECT_EQ(load_view_text(false, 79), 0);
  EXPECT_TRUE(view_text().lines.empty());
}

TEST_F(ViewText, ANewWidthKeepsTheFirstRowsPlace) {
  // Thirty words of four characters: rows 80 wide break after "w19 ".
  std::string words;
  for (int i = 0; i < 30; ++i)
    words += (i ? " w" : "w") + std::string(i < 10 ? "0" : "") + std::to_string(i);
  PacketPlan plan;
  MessageFields m;
  m.text = test_packets::text_of({"first line", words, "last"});
  plan.messages = {m};
  view(plan, 0, 79);
  auto& text = view_text();
  text.top = 2;  // "w20 ... w29"
  // Each width: the first row holds the character that began the first row when the text
  // was last moved, so going back to a width gives back its first row.
  const struct {
    int moved_to;  // -1: not moved before the new width
    int width;
    int top;
    const char* starts;
  } steps[] = {{-1, 39, 3, "w20 "}, {-1, 59, 2, "w15 "}, {-1, 79, 2, "w20 "},
               {-1, 79, 2, "w20 "}, {1, 59, 1, "w00 "},  {-1, 79, 1, "w00 "}};
  for (const auto& step : steps) {
    if (step.moved_to >= 0) text.top = step.moved_to;
    rewrap_view_text(step.width);
    ASSERT_EQ(text.top, step.top) << step.width;
    EXPECT_EQ(text.lines[static_cast<std::size_t>(text.top)].text.substr(0, 4), step.starts);
  }
  EXPECT_EQ(text.lines.back().text, "");
  EXPECT_EQ(text.lines[text.lines.size() - 2].text, "last");
}

TEST_F(ViewText, TheSecondMessageIsReadFromItsOwnOffset) {
  PacketPlan plan;
  MessageFields first, second;
  first.text = test_packets::text_of({"first body"});
  second.text = test_packets::text_of({"second body", "more"});
  plan.messages = {first, second};
  // A row reading "first body" here would mean that the text was read from the first message's
  // offset.
  EXPECT_EQ(view(plan, 1, 79),
            (Lines{{"second body", kLineText}, {"more", kLineText}, {"", kLineText}}));
}

TEST_F(ViewText, ScanningAgainCompletesTheAddresses) {
  PacketPlan plan;
  MessageFields m;
  m.text = test_packets::text_of({"\x01MSGID: 3:633/280.5 0badcafe", "Hi"});
  plan.messages = {m};
  ASSERT_EQ(load(plan), 0);
  refresh_list_rows();
  Message* message = message_at(0);
  ASSERT_NE(message, nullptr);
  message->orig = MessageAddress{};
  list_state().current_message = message;
  ASSERT_EQ(load_view_text(true, 79), 0);
  EXPECT_EQ(message->orig.zone, 3);
  EXPECT_EQ(message->orig.net, 633);
  EXPECT_EQ(message->orig.node, 280);
  EXPECT_EQ(message->orig.point, 5);
}

}  // namespace
}  // namespace satchel
