// The packet header editor and the information window as a user meets them: the real
// satchel in a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"
#include "test_paths.h"

namespace {

using test_terminal::PtyTerminal;
namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kDeadline(20000);  // the machine may be busy

std::string pad(const std::string& text, std::size_t width) {
  std::string result = text.substr(0, width);
  result.resize(width, ' ');
  return result;
}

class HeaderTerminal : public ::testing::Test {
 protected:
  // Starts `program` on `file` without a configuration file and waits for the list.
  void open(const std::string& file, const std::string& program = "satchel") {
    ASSERT_TRUE(term.start(program, {file, "-c"}));
    ASSERT_TRUE(term.wait_for_text("Packet from:", kDeadline)) << term.dump();
  }
  bool shows(const std::string& text) { return term.wait_for_text(text, kDeadline); }
  bool row_is(int row, const std::string& text) {
    return term.wait_until([&] { return term.row_text(row) == text; }, kDeadline);
  }
  bool panel_is(const std::string& from, const std::string& to, const std::string& password) {
    return row_is(1, " Packet from: " + pad(from, 32) + " Data/Time: 16 Dec 2026  07:30:05") &&
           row_is(2, " Packet to  : " + pad(to, 32) + " Password : " + password);
  }
  // The header-changed marker on the panel's bottom frame.
  bool changed_marker(bool on) {
    return term.wait_until(
        [&] { return (term.row_text(3).find("\u2561u\u255E") != std::string::npos) == on; },
        kDeadline);
  }
  void leave() {
    term.key(VTERM_KEY_ESCAPE);
    test_terminal::ExitStatus status = term.wait_exit(kDeadline);
    EXPECT_TRUE(status.ended);
    EXPECT_EQ(0, status.code);
  }
  // A copy of a shared fixture in the test's folder: the program may open it for writing.
  std::string fixture_copy(const std::string& name) {
    const std::string source = test_paths::fixture(name);
    if (source.empty() || !fs::exists(source)) return "";
    fs::copy_file(source, dir.file(name));
    return dir.file(name);
  }

  test_files::TempDir dir;
  PtyTerminal term;
};

TEST_F(HeaderTerminal, EditorEditsRestoresOnEscAndSaves) {
  test_packets::PacketPlan plan;
  plan.header.orig_net = 0xFFFF;  // a point in the old form: the net in the auxiliary field
  plan.header.aux_net = 5020;
  plan.header.orig_point = 3;
  plan.header.password = "SECRET";
  plan.messages.resize(1);
  const std::string path = dir.file("mail.pkt");
  const std::string original = test_packets::build_packet(plan);
  test_files::write_file(path, original);
  open(path);
  ASSERT_TRUE(panel_is("2:5020/1.3", "2:5020/2", "SECRET")) << term.dump();

  // Esc puts everything back and changes nothing.
  term.key(test_terminal::function_key(4));
  ASSERT_TRUE(shows("Store")) << term.dump();  // the editor's key bar
  term.type("1:1/1");
  term.key(VTERM_KEY_TAB);
  term.key(VTERM_KEY_TAB);
  term.type("OTHER");
  ASSERT_TRUE(shows("OTHER")) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(panel_is("2:5020/1.3", "2:5020/2", "SECRET")) << term.dump();
  EXPECT_TRUE(changed_marker(false));

  // An address that does not parse springs back; F2 keeps the edits in memory.
  term.key(test_terminal::function_key(4));
  ASSERT_TRUE(shows("Store")) << term.dump();
  term.type("2:5020/77");
  term.key(VTERM_KEY_TAB);
  term.type("no address");
  term.key(VTERM_KEY_TAB);
  ASSERT_TRUE(term.wait_until(
      [&] { return term.row_text(2).find(pad("2:5020/2", 32) + " Password") != std::string::npos; },
      kDeadline))
      << term.dump();
  term.type("NEWPW");
  term.key(test_terminal::function_key(2));
  ASSERT_TRUE(panel_is("2:5020/77", "2:5020/2", "NEWPW")) << term.dump();
  EXPECT_TRUE(changed_marker(true)) << term.dump();
  EXPECT_EQ(original, test_files::read_file(path));  // nothing written yet

  // F2 in the list writes the header.
  term.key(test_terminal::function_key(2));
  EXPECT_TRUE(changed_marker(false)) << term.dump();
  leave();

  const std::string saved = test_files::read_file(path);
  ASSERT_EQ(original.size(), saved.size());
  EXPECT_EQ(original.substr(58), saved.substr(58));  // the messages are untouched
  const auto word = [&](std::size_t offset) {
    return static_cast<unsigned char>(saved[offset]) |
           (static_cast<unsigned char>(saved[offset + 1]) << 8);
  };
  EXPECT_EQ(77, word(0));     // originating node
  EXPECT_EQ(5020, word(20));  // the real net, no longer 0xFFFF
  EXPECT_EQ(0, word(38));     // auxiliary net
  EXPECT_EQ(0, word(50));     // originating point
  EXPECT_EQ(std::string("NEWPW\0\0\0", 8), saved.substr(26, 8));

  open(path);
  EXPECT_TRUE(panel_is("2:5020/77", "2:5020/2", "NEWPW")) << term.dump();
  leave();
}

// The password is written in the code page: a Cyrillic letter typed at code page 437 is not
// stored, and a notice names it until the next key.
TEST_F(HeaderTerminal, PasswordSaysWhichTypedCharacterItCannotHold) {
  test_packets::PacketPlan plan;
  plan.messages.resize(1);
  const std::string path = dir.file("mail.pkt");
  test_files::write_file(path, test_packets::build_packet(plan));
  open(path);
  term.key(test_terminal::function_key(4));
  ASSERT_TRUE(shows("Store")) << term.dump();
  term.key(VTERM_KEY_TAB);
  term.key(VTERM_KEY_TAB);
  term.type("ab");
  ASSERT_TRUE(shows("Password : ab")) << term.dump();
  term.type("\u0416");
  ASSERT_TRUE(shows("Not in code page 437: \u0416")) << term.dump();
  term.type("c");
  ASSERT_TRUE(term.wait_until(
      [&] { return term.screen_text().find("Not in code page") == std::string::npos; }, kDeadline))
      << term.dump();
  term.key(test_terminal::function_key(2));
  EXPECT_TRUE(panel_is("2:5020/1", "2:5020/2", "abc")) << term.dump();
}

// A new size while the editor runs: the fields move to the panel's new columns with the
// text typed so far, typing goes on there, and Esc leaves the panel whole.
TEST_F(HeaderTerminal, EditorFollowsANewSize) {
  test_packets::PacketPlan plan;
  plan.header.password = "SECRET";
  plan.messages.resize(1);
  const std::string path = dir.file("mail.pkt");
  test_files::write_file(path, test_packets::build_packet(plan));
  PtyTerminal wide(25, 120);
  ASSERT_TRUE(wide.start("satchel", {path, "-c"}));
  ASSERT_TRUE(wide.wait_for_text("Packet from:", kDeadline)) << wide.dump();
  wide.key(test_terminal::function_key(4));
  ASSERT_TRUE(wide.wait_for_text("Store", kDeadline)) << wide.dump();
  wide.key(VTERM_KEY_TAB);
  wide.key(VTERM_KEY_TAB);
  wide.type("AB");
  ASSERT_TRUE(wide.wait_until(
      [&] { return wide.row_text(2).find("Password : AB") != std::string::npos; }, kDeadline))
      << wide.dump();
  wide.resize(25, 80);
  const std::string from_row = " Packet from: " + pad("2:5020/1", 32) + " Data/Time: 16 Dec 2026  07:30:05";
  ASSERT_TRUE(wide.wait_until([&] { return wide.row_text(1) == from_row; }, kDeadline))
      << wide.dump();
  wide.type("CD");
  EXPECT_TRUE(wide.wait_until(
      [&] { return wide.row_text(2) == " Packet to  : " + pad("2:5020/2", 32) + " Password : ABCD"; },
      kDeadline))
      << wide.dump();
  EXPECT_EQ(wide.row_text(24).rfind("1Help   2Store", 0), 0u) << wide.dump();
  wide.key(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(wide.wait_until(
      [&] {
        return wide.row_text(1) == from_row &&
               wide.row_text(2) == " Packet to  : " + pad("2:5020/2", 32) + " Password : SECRET";
      },
      kDeadline))
      << wide.dump();
  EXPECT_TRUE(wide.wait_until([&] { return wide.row_text(24).rfind("1Help   2Save", 0) == 0; },
                              kDeadline))
      << wide.dump();
  wide.key(VTERM_KEY_ESCAPE);
  EXPECT_EQ(wide.wait_exit(kDeadline).code, 0);
}

TEST_F(HeaderTerminal, ChangedHeaderIsOfferedWhenTheListIsLeft) {
  test_packets::PacketPlan plan;
  plan.messages.resize(1);
  const std::string path = dir.file("mail.pkt");
  test_files::write_file(path, test_packets::build_packet(plan));
  open(path);
  term.key(test_terminal::function_key(4));
  ASSERT_TRUE(shows("Store")) << term.dump();
  term.key(VTERM_KEY_TAB);
  term.key(VTERM_KEY_TAB);
  term.type("PW");
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(changed_marker(true)) << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(shows("PKT header is changed.")) << term.dump();
  term.key(VTERM_KEY_ENTER);  // [ Ok ]
  EXPECT_TRUE(term.wait_exit(kDeadline).ended);
  EXPECT_EQ(std::string("PW\0\0\0\0\0\0", 8), test_files::read_file(path).substr(26, 8));
}

TEST_F(HeaderTerminal, InformationWindowShowsTheProductFields) {
  const std::string rush = fixture_copy("0d73f767.pkt");
  const std::string linux_tosser = fixture_copy("15bba400.pkt");
  if (rush.empty() || linux_tosser.empty()) GTEST_SKIP() << "shared fixtures absent";

  open(rush);
  term.unichar(U'i');
  ASSERT_TRUE(shows(" Info ")) << term.dump();
  EXPECT_TRUE(shows("Type: Type 2+ (FSC-0048)")) << term.dump();
  EXPECT_TRUE(shows("Name: " + rush.substr(0, 50))) << term.dump();
  EXPECT_TRUE(shows("FTSC product type    : FEFE, 'Unknown'")) << term.dump();
  EXPECT_TRUE(shows("Capability Word      : 0001")) << term.dump();
  EXPECT_TRUE(shows("CW Validation Copy   : Ok")) << term.dump();
  EXPECT_TRUE(shows("Press any key ...")) << term.dump();
  term.unichar(U' ');
  EXPECT_TRUE(term.wait_until(
      [&] { return term.screen_text().find(" Info ") == std::string::npos; }, kDeadline));
  leave();

  // A code the list knows, from the list and from the viewer.
  open(linux_tosser);
  term.unichar(U'I');
  ASSERT_TRUE(shows("FTSC product type    : 00FE, 'No_product_id_allocated'")) << term.dump();
  term.unichar(U' ');
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("Dupe check")) << term.dump();
  term.unichar(U'i', VTERM_MOD_ALT);
  EXPECT_TRUE(shows("FTSC product type    : 00FE, 'No_product_id_allocated'")) << term.dump();
  term.unichar(U' ');
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(shows("Packet from:")) << term.dump();
  leave();
}

TEST_F(HeaderTerminal, InformationWindowWithoutTheProductList) {
  const std::string packet = fixture_copy("0d73f767.pkt");
  if (packet.empty()) GTEST_SKIP() << "shared fixtures absent";
  // The program and its library alone in a folder: no product list beside them.
  const fs::path bin = dir.file("bin");
  fs::create_directory(bin);
  for (const auto& entry : fs::directory_iterator(test_paths::bin_dir())) {
    const std::string name = entry.path().filename().string();
    if (name == "satchel" || name.rfind("libbramble.so", 0) == 0)
      fs::copy(entry.path(), bin / name, fs::copy_options::copy_symlinks);
  }
  open(packet, (bin / "satchel").string());
  term.unichar(U'i');
  EXPECT_TRUE(shows("FTSC product type    : FEFE, 'file 'ftscprod.fe' not found'")) << term.dump();
  term.unichar(U' ');
  leave();
}

}  // namespace
