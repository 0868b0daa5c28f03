// Packets written by other FidoNet software load with the fields they wrote: packets made
// here by crashmail's crashwrite, and the shared fixtures from other systems.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "model/control_lines.h"
#include "model/preview_lines.h"
#include "packet_fixture.h"
#include "screen/open_file.h"
#include "test_paths.h"

using namespace satchel;

namespace {

// Makes its packets by running the real crashwrite program, so the reader is checked against bytes
// that this project's own packet builder did not write.
class CrashwriteTest : public PacketFixture {
 protected:
  // Runs crashwrite with the arguments into a fresh directory and returns the packet's path.
  std::string crashwrite(const std::string& name, const std::string& arguments) {
    // A directory for this packet alone: the test does not choose the packet's file name, so it is
    // found by listing the directory.
    std::string out = dir.file(name);
    std::filesystem::create_directory(out);
    std::string command = crashwrite_command(out, dir.file("body.txt"), arguments);
    // An ASSERT would not compile here, as it returns without a value and this function returns a
    // string. A failed command is recorded and the search goes on.
    EXPECT_EQ(0, std::system(command.c_str())) << command;
    // Returns at the first entry, so the line after the loop is reached only when the directory is
    // empty.
    for (const auto& entry : std::filesystem::directory_iterator(out)) return entry.path().string();
    ADD_FAILURE() << "crashwrite made no packet";
    return "";
  }

  // The base set-up comes first. A skip here also keeps the test body from running, so the tests
  // can count on crashwrite and body.txt being there.
  void SetUp() override {
    PacketFixture::SetUp();
    if (std::system("command -v crashwrite >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "crashwrite (Debian package crashmail) is not installed";
    test_files::write_file(dir.file("body.txt"), "Hello world\nSecond line\n");
  }
};

// Two digits, month, two digits, then two blanks before the time. Only the form is checked,
// because crashwrite stamps the message itself and the test does not set the time.
const std::regex kDate(R"(\d\d [A-Z][a-z][a-z] \d\d  \d\d:\d\d:\d\d)");

TEST_F(CrashwriteTest, EchomailLoadsWithItsFields) {
  std::string packet =
      crashwrite("echo",
                 "FROMNAME 'John Doe' FROMADDR 2:201/329.7 TONAME 'Jane Roe' TOADDR 2:201/330 "
                 "SUBJECT 'Test subj' AREA TEST.AREA ORIGIN 'My BBS' PASSWORD secret");
  // A result of 0 means the packet was read; the checks after it depend on the collection being
  // filled.
  ASSERT_EQ(0, read_packet(collection(), packet, configured_read_options()));
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_FALSE(collection().packet_damaged);
  const PacketHeader& header = collection().header;
  EXPECT_EQ("2:201/329.7", address_text(packet_orig_address(header)));
  EXPECT_EQ("2:201/330", address_text(packet_dest_address(header)));
  EXPECT_EQ("secret", packet_password(header));
  EXPECT_STREQ("Type 2+ (FSC-0048)", packet_type_name(header));

  ASSERT_EQ(1u, collection().message_count);
  const Message& m = *collection().head;
  EXPECT_EQ("John Doe", m.from);
  EXPECT_EQ("Jane Roe", m.to);
  EXPECT_EQ("Test subj", m.subject);
  EXPECT_TRUE(std::regex_match(std::string(m.date_time), kDate)) << m.date_time;
  EXPECT_EQ("TEST.AREA", m.area.value_or("<none>"));
  EXPECT_EQ("2:201/329.7", address_text(m.orig));
  EXPECT_EQ("2:201/330", address_text(m.dest));
  const MessagePreview preview = message_preview(collection(), m);
  // Two body lines, the tear line and the origin line. The AREA line is part of the stored text,
  // as checked below, but is not shown in the preview. Stopping on a wrong count keeps the indexes
  // below in range.
  ASSERT_EQ(4, preview.count);
  EXPECT_EQ("Hello world", preview.lines[0]);
  EXPECT_EQ("Second line", preview.lines[1]);
  // Position 0 means the line starts with this; the rest of the tear line is left open.
  EXPECT_EQ(0u, preview.lines[2].find("--- CrashWrite"));
  EXPECT_EQ(" * Origin: My BBS (2:201/329.7)", preview.lines[3]);
  EXPECT_EQ(kLineText, preview.kinds[0]);
  EXPECT_EQ(kLineClosing, preview.kinds[2]);
  EXPECT_EQ(kLineClosing, preview.kinds[3]);
  std::string bytes = test_files::read_file(packet);
  // text_offset and text_length cover the raw text in the file, so it begins with the AREA line
  // that the preview leaves out.
  EXPECT_EQ(0u, bytes.substr(m.text_offset, m.text_length).find("AREA:TEST.AREA\r"));
  // The three bytes after the text are the NUL that ends it and the two zero bytes of the packet's
  // end word. The length therefore does not count the NUL.
  EXPECT_EQ(bytes.size() - 3, static_cast<size_t>(m.text_offset + m.text_length));
}

TEST_F(CrashwriteTest, NetmailLoadsWithItsFields) {
  std::string packet =
      crashwrite("net",
                 "FROMNAME 'John Doe' FROMADDR 2:201/329.7 TONAME 'Jane Roe' TOADDR 1:2/3.4 "
                 "SUBJECT 'Netmail subj'");
  ASSERT_EQ(0, read_packet(collection(), packet, configured_read_options()));
  EXPECT_TRUE(prompts.errors.empty());
  ASSERT_EQ(1u, collection().message_count);
  const Message& m = *collection().head;
  // Netmail has no area at all, which is different from an area with an empty name.
  EXPECT_FALSE(m.area.has_value());
  EXPECT_EQ("Netmail subj", m.subject);
  EXPECT_EQ(0x0001, m.attributes);                 // private
  EXPECT_EQ("2:201/329.7", address_text(m.orig));  // MSGID
  EXPECT_EQ("1:2/3.4", address_text(m.dest));      // INTL zone, TOPT point
  const MessagePreview preview = message_preview(collection(), m);
  // Just the two lines of body.txt: the kludges that supplied the addresses are not counted.
  EXPECT_EQ(2, preview.count);
}

class FixtureTest : public PacketFixture {
 protected:
  // Reads a copy of the shared fixture, so that nothing can change the original.
  int load_fixture(const std::string& name) {
    std::string original = test_paths::fixture(name);
    // An empty path means the fixture is not there. The -1 lets the macro below skip the test
    // instead of failing it.
    if (original.empty()) return -1;
    return load(test_files::read_file(original), name);
  }
};

// A macro because GTEST_SKIP and ASSERT_EQ return from the function they stand in; inside a helper
// they would leave the helper and the test would run on. The do/while makes it a single statement
// with its own result variable.
#define LOAD_FIXTURE_OR_SKIP(name)                                          \
  do {                                                                      \
    int result = load_fixture(name);                                        \
    if (result == -1) GTEST_SKIP() << "shared fixtures absent: " << (name); \
    ASSERT_EQ(0, result);                                                   \
  } while (0)

TEST_F(FixtureTest, BbsTosserEchomail) {
  LOAD_FIXTURE_OR_SKIP("0d73f767.pkt");
  EXPECT_TRUE(prompts.errors.empty());
  const PacketHeader& header = collection().header;
  EXPECT_EQ("21:1/2", address_text(packet_orig_address(header)));
  EXPECT_EQ("21:1/1", address_text(packet_dest_address(header)));
  EXPECT_EQ("RUSHPKT", packet_password(header));
  EXPECT_EQ(0xFEFEu, packet_product_code(header));
  EXPECT_STREQ("Type 2+ (FSC-0048)", packet_type_name(header));
  ASSERT_EQ(1u, collection().message_count);
  const Message& m = *collection().head;
  EXPECT_EQ("All", m.to);
  EXPECT_EQ("rushfan", m.from);
  EXPECT_EQ("test 4", m.subject);
  EXPECT_EQ("22 Dec 21  15:50:22", m.date_time);
  EXPECT_EQ(0x0100, m.attributes);
  EXPECT_EQ("TEST", m.area.value_or(""));
  EXPECT_EQ("21:1/2", address_text(m.orig));
  // The same as the packet's destination above, which is where echomail takes it from.
  EXPECT_EQ("21:1/1", address_text(m.dest));
  const char* lines[] = {"this is test #4.", "Rushfan",
                         "--- Mystic BBS v1.12 A45 2020/02/18 (Windows/64)",
                         " * Origin: My Origin (21:1/2)", "SEEN-BY: 1/1 2"};
  // Runs parallel to lines. The tear line is closing because the look-ahead passes the origin line
  // and meets SEEN-BY, which the preview shows as a line of its own kind.
  const int kinds[] = {kLineText, kLineText, kLineClosing, kLineClosing, kLineSeenBy};
  const MessagePreview preview = message_preview(collection(), m);
  ASSERT_EQ(5, preview.count);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lines[i], preview.lines[i]);
    EXPECT_EQ(kinds[i], preview.kinds[i]);
  }
}

TEST_F(FixtureTest, BbsTosserThreeEchomails) {
  LOAD_FIXTURE_OR_SKIP("0e7c5b69.pkt");
  EXPECT_TRUE(prompts.errors.empty());
  std::vector<Message*> list = messages();
  // Stops on a wrong count, since the loop and the preview below index up to the third message.
  ASSERT_EQ(3u, list.size());
  const char* subjects[] = {"test5", "test 6", "test 7"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(subjects[i], list[i]->subject);
    EXPECT_EQ("21:1/2", address_text(list[i]->orig));
    EXPECT_EQ("TEST", list[i]->area.value_or(""));
  }
  // Previewing the third message checks that its text is found past the two messages before it.
  const MessagePreview preview = message_preview(collection(), *list[2]);
  EXPECT_EQ("This", preview.lines[0]);
}

TEST_F(FixtureTest, LinuxTosserEchomail) {
  LOAD_FIXTURE_OR_SKIP("15bba400.pkt");
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_EQ("99:99/99", address_text(packet_orig_address(collection().header)));
  EXPECT_EQ("99:99/1", address_text(packet_dest_address(collection().header)));
  ASSERT_EQ(1u, collection().message_count);
  const Message& m = *collection().head;
  EXPECT_EQ("Test Sysop", m.to);
  EXPECT_EQ("Test User", m.from);
  EXPECT_EQ("Dupe check", m.subject);
  // The tag keeps its lower case as written.
  EXPECT_EQ("testarea", m.area.value_or(""));
  EXPECT_EQ("99:99/99", address_text(m.orig));
  EXPECT_EQ("99:99/1", address_text(m.dest));
}

// 18 NULs after the end word are padding as transfers and writers leave it, not damage.
TEST_F(FixtureTest, ZerosAfterTheEndWordAreNoDamage) {
  LOAD_FIXTURE_OR_SKIP("trailing-zeros.pkt");
  // A read that returns 0 is not enough here: the damage flag and the list of errors must both
  // stay clear as well.
  EXPECT_FALSE(collection().packet_damaged);
  EXPECT_TRUE(prompts.errors.empty());
  ASSERT_EQ(1u, collection().message_count);
  const Message& m = *collection().head;
  EXPECT_EQ("Someone Else", m.to);
  EXPECT_EQ("Lars", m.from);
  EXPECT_EQ("This is a sample message.", m.subject);
  EXPECT_FALSE(m.area.has_value());
  EXPECT_EQ("1:322/761", address_text(m.orig));  // MSGID
  EXPECT_EQ("99:99/99", address_text(m.dest));   // zone from INTL
  EXPECT_EQ("1:322/761", address_text(packet_orig_address(collection().header)));
}

}  // namespace
