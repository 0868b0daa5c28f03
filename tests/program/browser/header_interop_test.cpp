// A packet header edited here is read by another FidoNet program: crashmail tosses a packet
// made by crashwrite under its new addresses and password, and rejects it when the password
// it has configured for the new originating node is another one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../model/packet_fixture.h"
#include "browser/header_editor.h"
#include "model/stored_messages.h"
#include "screen/open_file.h"

namespace satchel {
namespace {

namespace fs = std::filesystem;

class HeaderInterop : public PacketFixture {
 protected:
  void SetUp() override {
    PacketFixture::SetUp();
    if (std::system("command -v crashwrite >/dev/null && command -v crashmail >/dev/null") != 0)
      GTEST_SKIP() << "crashmail (Debian package crashmail) is not installed";
  }

  // Tosses `packet` in a fresh system `name` (21:1/1) that knows node 21:1/3 with
  // `node_password`; the messages that reached the echo area, or -1 when the packet was
  // put aside as bad.
  int toss(const std::string& name, const std::string& packet, const std::string& node_password) {
    const std::string d = dir.file(name);
    for (const char* sub : {"", "/in", "/out", "/tmp", "/netmail", "/echo", "/bad"})
      fs::create_directory(d + sub);
    fs::copy_file(packet, d + "/in/" + fs::path(packet).filename().string());
    EXPECT_EQ(0, run_crashmail(d, {"21:1/1", "21:1/3", node_password, "TEST"}, "TOSS"));
    for (const auto& entry : fs::directory_iterator(d + "/in"))
      if (entry.path().extension() == ".bad") return -1;
    int messages = 0;
    for (const auto& entry : fs::directory_iterator(d + "/echo"))
      messages += entry.path().filename() != "1.msg" ? 1 : 0;  // 1.msg: the high-water mark
    return messages;
  }
};

TEST_F(HeaderInterop, EditedHeaderIsTossedUnderItsNewPasswordAndAddresses) {
  fs::create_directory(dir.file("made"));
  test_files::write_file(dir.file("body.txt"), "Hello world\n");
  const std::string made = crashwrite_command(
      dir.file("made"), dir.file("body.txt"),
      "FROMNAME 'Ann Able' FROMADDR 2:5020/9.4 TONAME All TOADDR 2:5020/5 SUBJECT Hi AREA TEST "
      "PASSWORD OLDPW");
  ASSERT_EQ(0, std::system(made.c_str())) << made;
  std::string packet;
  for (const auto& entry : fs::directory_iterator(dir.file("made"))) packet = entry.path();
  ASSERT_FALSE(packet.empty());

  ASSERT_EQ(0, read_packet(collection(), packet, configured_read_options()));
  FidoAddress orig{21, 1, 3, 0, ""};
  FidoAddress dest{21, 1, 1, 0, ""};
  ASSERT_TRUE(apply_header_edit(collection().header, orig, dest, "NEWPW"));
  collection().header_changed = true;
  ASSERT_EQ(0, write_packet_header(collection(), packet));
  close_message_file(collection());

  EXPECT_EQ(1, toss("right", packet, "NEWPW"));
  EXPECT_EQ(-1, toss("wrong", packet, "OLDPW"));
}

}  // namespace
}  // namespace satchel
