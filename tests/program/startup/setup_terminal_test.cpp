// The setup dialog as a user meets it: the real satchel on a packet, F9 in the list.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <utility>

#include "base/config.h"
#include "clean_exit.h"
#include "encoded_text.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_terminal::function_key;
using test_terminal::PtyTerminal;

// Each test gets a fresh directory with a one-message packet and a configuration path where
// nothing exists yet, so the file's appearance shows that the program saved. The test process
// reads that file back itself to check what was written.
class SetupTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    packet = dir.file("mail.pkt");
    test_packets::PacketPlan plan;
    plan.messages.resize(1);
    test_files::write_file(packet, test_packets::build_packet(plan));
    config = dir.file("satchel.cfg");
  }

  // The viewer command stored in the configuration file, read the program's own way.
  std::string stored_viewer() {
    satchel::load_defaults(satchel::live_config());
    // Emptied after the defaults are loaded, so that a file without a viewer gives an empty string
    // and not the default command.
    satchel::live_config().command_sets[0].viewer.clear();
    EXPECT_EQ(satchel::read_config(config), 0);
    return satchel::live_config().command_sets[0].viewer;
  }

  void start(PtyTerminal& t) {
    ASSERT_TRUE(t.start("satchel", {packet, "-c" + config}));
    ASSERT_TRUE(t.wait_for_text("Packet from:")) << t.dump();
  }

  // Opens Setup and puts the cursor in the Viewer field.
  void open_setup_at_viewer(PtyTerminal& t) {
    t.key(function_key(9));
    ASSERT_TRUE(t.wait_for_text(" Setup ")) << t.dump();
    ASSERT_TRUE(t.wait_for_text("Viewer  :")) << t.dump();
    t.key(VTERM_KEY_TAB);
    t.key(VTERM_KEY_TAB);
    // The Viewer row is counted from the middle of the screen: with 25 rows it is 12 - 9 + 3 = 6.
    // Waiting for the cursor to get there makes sure that what is typed next goes into this field.
    ASSERT_TRUE(t.wait_until([&] { return t.cursor().row == t.rows() / 2 - 9 + 3; })) << t.dump();
  }

  bool shows(PtyTerminal& t, const std::string& text) { return t.wait_for_text(text); }

  test_files::TempDir dir;
  std::string packet;
  std::string config;
};

TEST_F(SetupTerminal, AcceptedViewerIsSavedAndReadBackEscDropsEdits) {
  PtyTerminal t;
  start(t);
  open_setup_at_viewer(t);
  EXPECT_TRUE(shows(t, satchel::default_config().command_sets[0].viewer)) << t.dump();
  t.type("less %f");
  ASSERT_TRUE(shows(t, "less %f")) << t.dump();
  t.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(t.wait_until([&] { return t.screen_text().find(" Setup ") == std::string::npos; }))
      << t.dump();

  // Edits dropped with Esc leave the live settings as they were.
  open_setup_at_viewer(t);
  ASSERT_TRUE(shows(t, "less %f")) << t.dump();
  t.type("vi %f");
  ASSERT_TRUE(shows(t, "vi %f")) << t.dump();
  t.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(t.wait_until([&] { return t.screen_text().find(" Setup ") == std::string::npos; }))
      << t.dump();

  ASSERT_NE(access(config.c_str(), F_OK), 0);
  t.key(function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(t.wait_until([&] { return access(config.c_str(), F_OK) == 0; })) << t.dump();
  EXPECT_EQ(stored_viewer(), "less %f");
  ASSERT_TRUE(t.wait_until([&] {
    return t.screen_text().find("Configuration saved") == std::string::npos;
  })) << t.dump();
  t.key(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(t);

  // A new start reads it back.
  PtyTerminal again;
  start(again);
  open_setup_at_viewer(again);
  EXPECT_TRUE(shows(again, "less %f")) << again.dump();
  again.key(VTERM_KEY_ESCAPE);
  again.key(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(again);
}

// Ctrl-X does what Alt-X does, for terminals whose Alt keys never arrive.
TEST_F(SetupTerminal, CtrlXAcceptsAndLeavesSatchelLikeAltX) {
  PtyTerminal t;
  start(t);
  t.key(function_key(9));
  ASSERT_TRUE(t.wait_for_text(" Setup ")) << t.dump();
  t.send_raw("\x18");
  test_terminal::ExitStatus status = t.wait_exit();
  EXPECT_TRUE(status.ended);
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(t.settings_restored());
}

// No Enter is sent: Shift-F9 alone accepts the edit, writes the file and closes the dialog.
TEST_F(SetupTerminal, ShiftF9InsideSetupSavesTheEdits) {
  PtyTerminal t;
  start(t);
  open_setup_at_viewer(t);
  t.type("mc -v %f");
  ASSERT_TRUE(shows(t, "mc -v %f")) << t.dump();
  t.key(function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(t.wait_until([&] { return access(config.c_str(), F_OK) == 0; })) << t.dump();
  ASSERT_TRUE(t.wait_until([&] { return t.screen_text().find(" Setup ") == std::string::npos; }))
      << t.dump();
  EXPECT_EQ(stored_viewer(), "mc -v %f");
  t.key(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(t);
}

TEST_F(SetupTerminal, FailedSaveIsShownInTheErrorBox) {
  // The directory "missing" is never created, so the file cannot be created either. The program
  // still starts normally with this path, and the error appears only on saving.
  config = dir.file("missing/satchel.cfg");
  PtyTerminal t;
  start(t);
  t.key(function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(t.wait_for_text("Error create config file")) << t.dump();
  t.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(t.wait_until([&] {
    return t.screen_text().find("Error create config file") == std::string::npos;
  })) << t.dump();
  // After the error box closes, the program is back in the list and still running.
  EXPECT_TRUE(t.wait_for_text("Packet from:")) << t.dump();
  t.key(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(t);
}

// The row and column of the notice's top-left corner, or {-1, -1}.
std::pair<int, int> notice_corner(const PtyTerminal& t) {
  for (int row = 0; row < t.rows(); ++row)
    if (t.row_text(row).find("Configuration saved") != std::string::npos) {
      for (int col = 0; col < t.cols(); ++col)
        if (row > 0 && t.cell(row - 1, col).glyph == U'┌') return {row - 1, col};
    }
  return {-1, -1};
}

// Shift-F9 in the list says briefly where it saved; the notice goes by itself, a key
// pressed while it shows closes it and does nothing else, and it follows a new size.
TEST_F(SetupTerminal, ShiftF9SaysWhereItSavedWithoutWaitingForAKey) {
  PtyTerminal t;
  start(t);
  t.key(function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(shows(t, "Configuration saved to " + config)) << t.dump();
  EXPECT_EQ(access(config.c_str(), F_OK), 0);
  ASSERT_TRUE(t.wait_until([&] {
    return t.screen_text().find("Configuration saved") == std::string::npos;
  })) << t.dump();
  EXPECT_TRUE(shows(t, "Packet from:")) << t.dump();

  // Resized while it shows, the notice stands centred on the new size.
  t.key(function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(shows(t, "Configuration saved to ")) << t.dump();
  const auto [row, col] = notice_corner(t);
  ASSERT_GT(row, 0) << t.dump();
  t.resize(41, 120);
  ASSERT_TRUE(t.wait_until([&] {
    return notice_corner(t) == std::make_pair(row + 8, col + 20);
  })) << t.dump();
  EXPECT_TRUE(t.wait_until([&] { return t.row_text(40).rfind("1Help", 0) == 0; })) << t.dump();
  ASSERT_TRUE(t.wait_until([&] {
    return t.screen_text().find("Configuration saved") == std::string::npos;
  })) << t.dump();

  // Esc closes the notice and leaves the list open; the next Esc leaves it.
  t.key(function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(shows(t, "Configuration saved to ")) << t.dump();
  t.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(t.wait_until([&] {
    return t.screen_text().find("Configuration saved") == std::string::npos;
  })) << t.dump();
  t.pump(std::chrono::milliseconds(200));
  EXPECT_TRUE(shows(t, "Packet from:")) << t.dump();
  t.key(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(t);
}

TEST_F(SetupTerminal, ShiftF9AfterCAloneSaysNothingWasSaved) {
  PtyTerminal t;
  ASSERT_TRUE(t.start("satchel", {packet, "-c"}));
  ASSERT_TRUE(t.wait_for_text("Packet from:")) << t.dump();
  t.key(function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(shows(t, "Configuration not saved:")) << t.dump();
  EXPECT_TRUE(shows(t, "-c without a file name reads and writes no file.")) << t.dump();
  // Unlike the notice of a successful save, this message is closed with a key.
  t.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(t.wait_until([&] {
    return t.screen_text().find("Configuration not saved") == std::string::npos;
  })) << t.dump();
  t.key(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(t);
}

}  // namespace

namespace {

// One word of CP866 in an echo, too little for its bytes to tell their set: only a rule names it.
constexpr char kWord[] = "Да";
constexpr char kWordAsCp437[] = "äá";

// What a user keeps in satchel.conf besides the rules.
const std::string kOwnSettings =
    "# by hand\n"
    "[identity]\n"
    "name = Sergey ; not a comment\n"
    "\n"
    "[links]\n"
    "uplink = 2:5020/1\n";

class SetupCharsetsTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    packet = dir.file("echo.pkt");
    test_packets::PacketPlan plan;
    plan.messages.resize(1);
    plan.messages[0].text = "AREA:R50.SYSOP\r" + test_text::encode(kWord, "CP866") + "\r";
    test_files::write_file(packet, test_packets::build_packet(plan));
    config = dir.file("satchel.cfg");
    conf = dir.file("satchel.conf");
    test_files::write_file(conf, kOwnSettings);
  }

  void start(PtyTerminal& t) {
    ASSERT_TRUE(t.start("satchel", {packet, "-c" + config}));
    ASSERT_TRUE(t.wait_for_text("Packet from:")) << t.dump();
  }

  // F9, then the Charsets button (the form's last field).
  void open_charsets(PtyTerminal& t) {
    t.key(function_key(9));
    ASSERT_TRUE(t.wait_for_text(" Setup ")) << t.dump();
    t.key(VTERM_KEY_END, VTERM_MOD_CTRL);
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.wait_for_text("═ Charsets ═")) << t.dump();
    ASSERT_TRUE(t.wait_for_text("<new rule>")) << t.dump();
  }

  bool gone(PtyTerminal& t, const std::string& text) {
    return t.wait_until([&] { return t.screen_text().find(text) == std::string::npos; });
  }

  test_files::TempDir dir;
  std::string packet, config, conf;
};

TEST_F(SetupCharsetsTerminal, RuleAddedInSetupIsSavedAndNamesTheSetAtTheNextOpening) {
  PtyTerminal t;
  start(t);
  ASSERT_TRUE(t.wait_for_text(kWordAsCp437)) << t.dump();

  open_charsets(t);
  t.key(VTERM_KEY_ENTER);  // on <new rule>
  ASSERT_TRUE(t.wait_for_text(" New rule ")) << t.dump();
  t.key(VTERM_KEY_TAB);
  t.type("R50.*");
  t.key(VTERM_KEY_TAB);
  t.type("FIDO9");
  t.key(VTERM_KEY_ENTER);
  // An unknown set is told, and the rule stays open to be put right.
  ASSERT_TRUE(t.wait_for_text("Unknown character set \"FIDO9\".")) << t.dump();
  t.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(gone(t, "Unknown character set")) << t.dump();
  ASSERT_TRUE(t.wait_for_text(" New rule ")) << t.dump();
  t.key(VTERM_KEY_TAB);
  t.key(VTERM_KEY_TAB);
  // F3 lists the names; the sixth is CP866.
  t.key(function_key(3));
  ASSERT_TRUE(t.wait_for_text("KOI8-R")) << t.dump();
  for (int i = 0; i < 5; ++i) t.key(VTERM_KEY_DOWN);
  t.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(gone(t, "KOI8-R")) << t.dump();
  ASSERT_TRUE(t.wait_until([&] { return t.screen_text().find(": CP866") != std::string::npos; }))
      << t.dump();
  t.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(gone(t, " New rule ")) << t.dump();
  ASSERT_TRUE(t.wait_until([&] {
    const std::string screen = t.screen_text();
    return screen.find(" area    R50.*") != std::string::npos &&
           screen.find("CP866") != std::string::npos;
  })) << t.dump();
  t.key(VTERM_KEY_ESCAPE);  // the list
  ASSERT_TRUE(gone(t, "═ Charsets ═")) << t.dump();

  // Shift-F9 in the setup saves both files.
  t.key(function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(t.wait_for_text("and satchel.conf")) << t.dump();
  EXPECT_EQ(test_files::read_file(conf), kOwnSettings + "\n[charsets]\narea R50.* = CP866\n");
  ASSERT_TRUE(gone(t, "Configuration saved")) << t.dump();
  ASSERT_TRUE(gone(t, " Setup ")) << t.dump();
  t.key(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(t);

  // Opened again, the message reads in the set the rule names; Del removes the rule and
  // Shift-F9 in the list writes the file back without it.
  PtyTerminal again;
  start(again);
  ASSERT_TRUE(again.wait_for_text(kWord)) << again.dump();
  open_charsets(again);
  ASSERT_TRUE(again.wait_for_text(" area    R50.*")) << again.dump();
  again.key(VTERM_KEY_DEL);
  ASSERT_TRUE(gone(again, " area    R50.*")) << again.dump();
  again.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(gone(again, "═ Charsets ═")) << again.dump();
  again.key(function_key(10));
  ASSERT_TRUE(gone(again, " Setup ")) << again.dump();
  again.key(function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(again.wait_for_text("and satchel.conf")) << again.dump();
  EXPECT_EQ(test_files::read_file(conf), kOwnSettings + "\n[charsets]\n");
  ASSERT_TRUE(gone(again, "Configuration saved")) << again.dump();
  again.key(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(again);
}

// Esc in the setup drops the rules edited in it: nothing is in use, nothing saved.
TEST_F(SetupCharsetsTerminal, EscInSetupDropsTheEditedRules) {
  PtyTerminal t;
  start(t);
  open_charsets(t);
  t.key(VTERM_KEY_INS);
  ASSERT_TRUE(t.wait_for_text(" New rule ")) << t.dump();
  t.key(VTERM_KEY_TAB);
  t.type("R50.*");
  t.key(VTERM_KEY_TAB);
  t.type("cp866");
  t.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(t.wait_for_text(" area    R50.*")) << t.dump();
  t.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(gone(t, "═ Charsets ═")) << t.dump();
  t.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(gone(t, " Setup ")) << t.dump();
  t.key(function_key(9), VTERM_MOD_SHIFT);
  ASSERT_TRUE(t.wait_for_text("Configuration saved to ")) << t.dump();
  EXPECT_EQ(t.screen_text().find("and satchel.conf"), std::string::npos) << t.dump();
  EXPECT_EQ(test_files::read_file(conf), kOwnSettings);
  ASSERT_TRUE(gone(t, "Configuration saved")) << t.dump();
  t.key(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(t);
}

}  // namespace
