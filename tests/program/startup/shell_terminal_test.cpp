// What reaches the user's shell, seen in a tmux pane: the screen and cursor satchel leaves
// behind, Ctrl-Z and fg through the shell's job control, and resizing the pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "packet_builder.h"
#include "temp_dir.h"
#include "test_paths.h"
#include "tmux_session.h"

namespace {

using test_tmux::TmuxSession;

class ShellTerminal : public ::testing::Test {
 protected:
  // A skip here keeps the test body from running at all.
  void SetUp() override {
    if (!TmuxSession::installed()) GTEST_SKIP() << "tmux is not installed";
    test_packets::PacketPlan plan;
    plan.messages.resize(3);
    for (int i = 0; i < 3; ++i) plan.messages[i].subject = "Subject " + std::to_string(i + 1);
    test_files::write_file(dir.file("x.pkt"), test_packets::build_packet(plan));
  }

  // A shell in the test's directory with the built programs on its path and a clear pane.
  // The helpers are called through ASSERT_NO_FATAL_FAILURE: an assertion in them ends only
  // the helper.
  void start_shell(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.started()) << "tmux did not start a session";
    tmux.type("cd '" + dir.path() + "'; PATH='" + test_paths::bin_dir() + "':$PATH; clear");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.row(0) == "$"; })) << tmux.dump();
  }

  // Runs satchel on the packet and waits for its list.
  void start_satchel(TmuxSession& tmux) {
    tmux.type("satchel x.pkt -c");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Packet from:")) << tmux.dump();
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.row(24).rfind("1Help", 0) == 0; }))
        << tmux.dump();
  }

  test_files::TempDir dir;
};

TEST_F(ShellTerminal, LeavingPutsTheShellsTextAndCursorBack) {
  // satchel's banner ends with a line end; the probe starts in mid-row.
  const struct {
    const char* program;
    const char* leave;
    const char* after;  // the row the next output lands on
  } cases[] = {
      {"satchel x.pkt -c", "F10", " EXIT=0"},
      {"terminal_probe", "q", "partial EXIT=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    TmuxSession tmux(dir.path(), 80, 25);
    ASSERT_NO_FATAL_FAILURE(start_shell(tmux));
    const std::string command =
        std::string("echo line-before; printf partial; ") + c.program + "; echo \" EXIT=$?\"";
    tmux.type(command);
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.query("#{alternate_on}") == "1"; }))
        << tmux.dump();
    tmux.keys({c.leave});
    const int after = c.after[0] == ' ' ? 4 : 2;  // below satchel's banner, or on "partial"
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.row(after + 1) == "$"; })) << tmux.dump();
    std::vector<std::string> rows = tmux.rows();
    EXPECT_EQ(rows[0], "$ " + command) << tmux.dump();
    EXPECT_EQ(rows[1], "line-before");
    EXPECT_EQ(rows[static_cast<std::size_t>(after)], c.after) << tmux.dump();
  }
}

TEST_F(ShellTerminal, CtrlZStopsTheJobAndFgBringsTheScreenBackWhole) {
  TmuxSession tmux(dir.path(), 80, 25);
  ASSERT_NO_FATAL_FAILURE(start_shell(tmux));
  ASSERT_NO_FATAL_FAILURE(start_satchel(tmux));
  tmux.keys({"C-z"});
  ASSERT_TRUE(tmux.wait_for_text("Stopped")) << tmux.dump();
  EXPECT_EQ(tmux.query("#{alternate_on}"), "0");
  tmux.type("jobs -s");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_until([&] {
    std::vector<std::string> rows = tmux.rows();
    int stopped = 0;
    for (const std::string& row : rows) stopped += row.find("Stopped") != std::string::npos;
    return stopped == 2;
  })) << tmux.dump();

  tmux.type("fg");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_until([&] {
    return tmux.query("#{alternate_on}") == "1" && tmux.row(24).rfind("1Help", 0) == 0 &&
           tmux.row(17).find("Subject 1") != std::string::npos;
  })) << tmux.dump();
  EXPECT_NE(tmux.row(1).find("Packet from:"), std::string::npos) << tmux.dump();
  // The keys act again.
  tmux.keys({"Down"});
  ASSERT_TRUE(tmux.wait_until([&] { return tmux.row(17).find("Subject 2") != std::string::npos; }))
      << tmux.dump();
  tmux.keys({"F10"});
  ASSERT_TRUE(tmux.wait_until([&] { return tmux.query("#{alternate_on}") == "0"; }));
  tmux.type("echo EXIT=$?");
  tmux.keys({"Enter"});
  EXPECT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.dump();
}

TEST_F(ShellTerminal, CtrlZBgAndFgNeverDrawOverTheShellAndComeBackWorking) {
  TmuxSession tmux(dir.path(), 80, 25);
  start_shell(tmux);
  start_satchel(tmux);
  // The pane as the shell wants it: main screen, cursor shown, cursor keys and keypad normal.
  auto shells_modes = [&] {
    return tmux.query("#{alternate_on}#{cursor_flag}#{keypad_cursor_flag}#{keypad_flag}") == "0100";
  };
  tmux.keys({"C-z"});
  ASSERT_TRUE(tmux.wait_for_text("Stopped")) << tmux.dump();
  EXPECT_TRUE(shells_modes()) << tmux.dump();

  // In the background satchel stops for the terminal rather than draw over the shell.
  tmux.type("bg; sleep 0.3; jobs; echo AFTER-BG");
  tmux.keys({"Enter"});
  std::vector<std::string> rows;
  ASSERT_TRUE(tmux.wait_until([&] {
    rows = tmux.rows();
    return std::find(rows.begin(), rows.end(), "AFTER-BG") != rows.end();
  })) << tmux.dump();
  // What jobs said, on the row above.
  const auto after = std::find(rows.begin(), rows.end(), "AFTER-BG");
  ASSERT_TRUE(after != rows.begin() && after != rows.end()) << tmux.dump();
  EXPECT_NE((after - 1)->find("Stopped"), std::string::npos) << tmux.dump();
  EXPECT_TRUE(shells_modes()) << tmux.dump();
  EXPECT_EQ(tmux.dump().find("Packet from:"), std::string::npos) << tmux.dump();
  // The shell still reads its own keys, a line at a time.
  tmux.type("echo STILL-THE-SHELL");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_until([&] {
    int count = 0;
    for (const std::string& row : tmux.rows()) count += row == "STILL-THE-SHELL";
    return count == 1;
  })) << tmux.dump();

  tmux.type("fg");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_until([&] {
    return tmux.query("#{alternate_on}") == "1" && tmux.row(24).rfind("1Help", 0) == 0 &&
           tmux.row(17).find("Subject 1") != std::string::npos;
  })) << tmux.dump();
  // Raw keys again: one Down moves at once, with no Enter after it.
  tmux.keys({"Down"});
  ASSERT_TRUE(tmux.wait_until([&] { return tmux.row(17).find("Subject 2") != std::string::npos; }))
      << tmux.dump();
  tmux.keys({"F10"});
  ASSERT_TRUE(tmux.wait_until(shells_modes)) << tmux.dump();
  tmux.type("echo EXIT=$?");
  tmux.keys({"Enter"});
  EXPECT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.dump();
}

TEST_F(ShellTerminal, StartedInTheBackgroundItWaitsForFgBeforeItShowsAnything) {
  TmuxSession tmux(dir.path(), 80, 25);
  start_shell(tmux);
  tmux.type("satchel x.pkt -c & sleep 0.3; jobs; echo AFTER-START");
  tmux.keys({"Enter"});
  std::vector<std::string> rows;
  ASSERT_TRUE(tmux.wait_until([&] {
    rows = tmux.rows();
    return std::find(rows.begin(), rows.end(), "AFTER-START") != rows.end();
  })) << tmux.dump();
  const auto after = std::find(rows.begin(), rows.end(), "AFTER-START");
  EXPECT_NE((after - 1)->find("Stopped"), std::string::npos) << tmux.dump();
  EXPECT_EQ(tmux.query("#{alternate_on}"), "0");
  tmux.type("fg");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_until([&] {
    return tmux.query("#{alternate_on}") == "1" && tmux.row(24).rfind("1Help", 0) == 0 &&
           tmux.row(17).find("Subject 1") != std::string::npos;
  })) << tmux.dump();
  tmux.keys({"F10"});
  ASSERT_TRUE(tmux.wait_until([&] { return tmux.query("#{alternate_on}") == "0"; }));
  tmux.type("echo EXIT=$?");
  tmux.keys({"Enter"});
  // The shell goes on below its own text: the cursor saved for the exit is the one of the
  // fg, not one saved from the background before it.
  ASSERT_TRUE(tmux.wait_until([&] {
    rows = tmux.rows();
    return std::find(rows.begin(), rows.end(), "EXIT=0") != rows.end();
  })) << tmux.dump();
  const auto fg = std::find(rows.begin(), rows.end(), "$ fg");
  const auto started = std::find(rows.begin(), rows.end(), "AFTER-START");
  const auto exit = std::find(rows.begin(), rows.end(), "EXIT=0");
  EXPECT_TRUE(started < fg && fg < exit && exit != rows.end()) << tmux.dump();
}

TEST_F(ShellTerminal, TheScreenFollowsThePanesSize) {
  TmuxSession tmux(dir.path(), 80, 25);
  ASSERT_NO_FATAL_FAILURE(start_shell(tmux));
  ASSERT_NO_FATAL_FAILURE(start_satchel(tmux));
  tmux.resize(120, 40);
  ASSERT_TRUE(tmux.wait_until([&] {
    return tmux.row(39).rfind("1Help       2Save", 0) == 0 &&
           tmux.row(39).find("10Exit") != std::string::npos;
  })) << tmux.dump();
  // The header panel's lower edge runs the whole new width.
  std::string edge = " ";
  for (int i = 0; i < 118; ++i) edge += "═";
  EXPECT_EQ(tmux.row(3), edge) << tmux.dump();

  tmux.resize(50, 15);
  ASSERT_TRUE(tmux.wait_for_text("Terminal too small: 50x15, needs 72x24")) << tmux.dump();
  int written = 0;
  for (const std::string& row : tmux.rows()) written += !row.empty();
  EXPECT_EQ(written, 1) << tmux.dump();

  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.wait_until([&] {
    return tmux.row(24).rfind("1Help   2Save   3Load", 0) == 0 &&
           tmux.row(17).find("Subject 1") != std::string::npos;
  })) << tmux.dump();
  tmux.keys({"F10"});
  EXPECT_TRUE(tmux.wait_until([&] { return tmux.query("#{alternate_on}") == "0"; }));
}

}  // namespace
