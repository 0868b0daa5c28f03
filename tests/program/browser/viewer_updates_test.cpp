// The viewer on the in-memory display: opening a message reaches the display in one update,
// whether the viewer was closed or still showed the message before.
#include <gtest/gtest.h>

#include <string>

#include "base/config.h"
#include "base/program_state.h"
#include "browser/message_viewer.h"
#include "browser/view_text.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "packet_builder.h"
#include "recording_prompts.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"
#include "screen_fixture.h"
#include "startup/browse_loop.h"
#include "temp_dir.h"

namespace satchel {
namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;

class ViewerUpdates : public test_screen::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    load_defaults(live_config());
    program_state() = ProgramState{};
    collection().kind = FileKind::kOther;
    collection().header_changed = false;
    reset_file_state();
    build_main_screen(live_config(), true);
    PacketPlan plan;
    for (const char* subject : {"First subject", "Second subject"}) {
      MessageFields fields;
      fields.subject = subject;
      fields.text = test_packets::text_of({std::string("Text of ") + subject});
      plan.messages.push_back(fields);
    }
    path = dir.file("mail.pkt");
    test_files::write_file(path, test_packets::build_packet(plan));
    ASSERT_EQ(read_packet(collection(), path, configured_read_options()), 0);
    refresh_list_rows();
    list_state().list_path = path;
  }
  void TearDown() override {
    free_view_text();
    list_state() = ListState{};
    close_message_file(collection());
    reset_file_state();
    program_state() = ProgramState{};
    collection().kind = FileKind::kOther;
    collection().header_changed = false;
    ScreenTest::TearDown();
  }

  // Opens message `index` with `key` waiting; the display updates made before the viewer
  // asked for it, and the subject and first text row the display showed then.
  std::uint32_t open(int index, std::uint16_t key, std::size_t& updates, std::string& shown) {
    list_state().current_index = index;
    list_state().current_message = message_at(index);
    EXPECT_EQ(load_view_text(false), 0);
    const std::size_t before = display.show_calls();
    keyboard.before_read = [&] {
      updates = display.show_calls() - before;
      shown = row_text(4, 1, 20) + "|" + row_text(6, 0, 22);
      keyboard.before_read = nullptr;
    };
    press({key});
    return run_viewer(path);
  }

  test_files::TempDir dir;
  test_prompts::RecordingPrompts prompts;
  std::string path;
};

TEST_F(ViewerUpdates, OpeningAMessageIsOneUpdate) {
  std::size_t updates = 0;
  std::string shown;
  // Opened and closed: the viewer's windows keep the first message's picture.
  open(0, MKEY_ESC, updates, shown);
  EXPECT_EQ(shown, "Subj: First subject |Text of First subject ");
  // Opened from the list again: the old picture never shows.
  open(1, MKEY_ESC, updates, shown);
  EXPECT_EQ(updates, 1u);
  EXPECT_EQ(shown, "Subj: Second subject|Text of Second subject");
  // Stepped on to the next message with the viewer still open.
  EXPECT_EQ(open(0, MKEY_RIGHT, updates, shown), MKEY_RIGHT);
  open(1, MKEY_ESC, updates, shown);
  EXPECT_EQ(updates, 1u);
  EXPECT_EQ(shown, "Subj: Second subject|Text of Second subject");
}

}  // namespace
}  // namespace satchel
