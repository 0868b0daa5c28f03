// Stored messages written by another FidoNet program: packets tossed by crashmail into
// *.msg areas load as message directories with the messages the packets carried.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "model/preview_lines.h"
#include "model/stored_messages.h"
#include "packet_fixture.h"
#include "screen/open_file.h"

namespace satchel {
namespace {

// What a message shows in the list, to compare a packed message with its stored copy.
struct Seen {
  std::string from, to, date, orig;
  std::vector<std::string> preview;
};

Seen seen(const Message& m) {
  Seen s{m.from, m.to, m.date_time, address_text(m.orig), {}};
  const MessagePreview preview = message_preview(collection(), m);
  for (int i = 0; i < preview.count; ++i) s.preview.emplace_back(preview.lines[i]);
  return s;
}

class CrashmailToss : public PacketFixture {
 protected:
  void SetUp() override {
    PacketFixture::SetUp();
    if (std::system("command -v crashmail >/dev/null 2>&1 && "
                    "command -v crashwrite >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "crashmail (Debian package crashmail) is not installed";
    for (const char* sub : {"in", "out", "tmp", "netmail", "echo", "bad"})
      std::filesystem::create_directory(dir.file(sub));
    test_files::write_file(dir.file("body.txt"), "Hello world\nSecond line\n");
  }

  // Writes one packet into the inbound with crashwrite and remembers what it holds.
  void crashwrite(const std::string& arguments) {
    const std::string made = dir.file("made");
    std::filesystem::remove_all(made);
    std::filesystem::create_directory(made);
    std::string command = crashwrite_command(made, dir.file("body.txt"), arguments);
    ASSERT_EQ(0, std::system(command.c_str())) << command;
    for (const auto& entry : std::filesystem::directory_iterator(made)) {
      ASSERT_EQ(0, read_packet(collection(), entry.path().string(), configured_read_options()));
      for (const Message* m : messages()) packed[m->subject] = seen(*m);
      close_message_file(collection());
      reset_file_state();
      // crashwrite names packets by the time, so within one second the names repeat; the
      // tosser takes only hexadecimal names.
      char name[16];
      std::snprintf(name, sizeof name, "%08x.pkt", ++written);
      std::filesystem::rename(entry.path(), dir.file(std::string("in/") + name));
    }
  }

  void toss() {
    ASSERT_EQ(0, run_crashmail(dir.path(), {"2:201/330", "2:201/329.7", "", "TEST.AREA"}, "TOSS"));
  }

  std::map<std::string, Seen> packed;  // by subject
  int written = 0;
};

TEST_F(CrashmailToss, TossedAreasLoadAsDirectoriesWithTheSameMessages) {
  for (const char* who : {"'Ann Able'", "'Bob Baker'", "'Cy Clark'"}) {
    std::string subject = std::string("'Echo from ") + (who + 1);
    crashwrite(std::string("FROMNAME ") + who + " FROMADDR 2:201/329.7 TONAME All " +
               "TOADDR 2:201/330 SUBJECT " + subject + " AREA TEST.AREA ORIGIN 'My BBS'");
  }
  crashwrite(
      "FROMNAME 'John Doe' FROMADDR 2:201/329.7 TONAME Sysop TOADDR 2:201/330 "
      "SUBJECT 'Netmail one'");
  ASSERT_EQ(4u, packed.size());
  toss();
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("bad")));

  ASSERT_EQ(0, load_message_directory(collection(), dir.file("echo"), configured_read_options()));
  EXPECT_TRUE(prompts.errors.empty());
  ASSERT_EQ(3u, collection().message_count);
  long previous = -1;
  for (const Message* m : messages()) {
    EXPECT_LT(previous, m->text_offset);  // by number
    previous = m->text_offset;
    ASSERT_EQ(1u, packed.count(m->subject)) << m->subject;
    const Seen& want = packed[m->subject];
    const Seen got = seen(*m);
    EXPECT_EQ(want.from, got.from);
    EXPECT_EQ(want.to, got.to);
    EXPECT_EQ(want.date, got.date);
    EXPECT_EQ("2:201/329.7", got.orig);  // its MSGID
    EXPECT_EQ(want.orig, got.orig);
    EXPECT_EQ(want.preview, got.preview);
    EXPECT_EQ(static_cast<long>(std::filesystem::file_size(std::string(m->location_path))),
              m->text_length);
  }

  ASSERT_EQ(0,
            load_message_directory(collection(), dir.file("netmail"), configured_read_options()));
  ASSERT_EQ(1u, collection().message_count);
  const Message& net = *collection().head;
  EXPECT_EQ("Netmail one", net.subject);
  EXPECT_EQ(packed["Netmail one"].from, net.from);
  EXPECT_EQ(packed["Netmail one"].date, net.date_time);
  EXPECT_EQ(packed["Netmail one"].preview, seen(net).preview);
  EXPECT_EQ("2:201/329.7", address_text(net.orig));  // MSGID
  EXPECT_EQ("2:201/330", address_text(net.dest));    // INTL zone, header net and node
  EXPECT_EQ(0x0001, net.attributes & 0x0001);
}

}  // namespace
}  // namespace satchel
