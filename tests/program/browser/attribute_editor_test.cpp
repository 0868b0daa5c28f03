// The attribute dialog: its keys, and the real satchel changing a message's attributes in
// packets and stored messages, read back from the file and by crashmail tossing the packet.
#include "browser/attribute_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "../model/packet_fixture.h"
#include "../model/stored_message_builder.h"
#include "model/attribute_write.h"
#include "model/stored_messages.h"
#include "pty_terminal.h"
#include "screen/open_file.h"

namespace satchel {
namespace {

using test_packets::MessageFields;
using test_packets::PacketPlan;
using test_terminal::PtyTerminal;

// An Alt key has its PC scan code in the high byte and zero in the low byte, so 0x1900 cannot be
// confused with the plain letter 'p', 0x0070.
constexpr std::uint16_t kAltP = 0x1900;
constexpr std::uint16_t kAltZ = 0x2C00;

// Each row applies one key to a word and gives the word expected back. A letter's key flips its
// bit, so Alt-P turns 0x0000 into 0x0001 and 0x0001 into 0x0000. Z clears the whole word, bit 10
// included, and a key that belongs to no attribute returns the word unchanged.
TEST(AttributeKeys, ToggleClearAndIgnore) {
  struct Case {
    std::uint16_t before;
    std::uint16_t key;
    std::uint16_t after;
  } cases[] = {
      {0x0000, kAltP, 0x0001},
      {0x0001, kAltP, 0x0000},
      {0x0100, 0x1100, 0x0000},  // Alt-W
      {0x0000, 0x1600, 0x8000},  // Alt-U
      {0xFFFF, kAltZ, 0x0000},
      {0x0400, 0x1900, 0x0401},  // bit 10 kept
      {0x0101, 'b', 0x0101},
      {0x0101, 0x2D00, 0x0101},  // Alt-X
      // The letters alone, in either case, as for a terminal whose Alt keys do not come.
      {0x0101, 'p', 0x0100},
      {0x0000, 'U', 0x8000},
      {0xFFFF, 'z', 0x0000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.after, apply_attribute_key(c.before, c.key)) << std::hex << c.key;
  // Every bit but 10 has its own key.
  for (int bit = 0; bit < 16; ++bit) {
    // Bit 10 must yield key 0, meaning that no key toggles it. Its value can then survive other
    // toggles, as 0x0400 with Alt-P gives 0x0401.
    const std::uint16_t key = attribute_key(bit);
    if (bit == 10) {
      EXPECT_EQ(0, key);
    } else {
      // Starting from an empty word, the result must be exactly this one bit, so two bits sharing
      // a key would fail for at least one of them.
      EXPECT_EQ(1u << bit, apply_attribute_key(0, key)) << bit;
    }
  }
}

// The write itself, on a loaded packet: where it lands, and when it is refused.
TEST_F(PacketFixture, AttributeWriteLandsInTheFixedHeaderOrIsRefused) {
  // Two messages, so that a write landing at the start of the file or in the first message would
  // be noticed.
  PacketPlan plan;
  plan.messages = {MessageFields{}, MessageFields{}};
  ASSERT_EQ(0, load(plan));
  const std::string before = test_files::read_file(path);
  Message& second = *messages()[1];
  second.attributes = 0x1234;
  ASSERT_EQ(0, write_message_attributes(collection(), second));
  std::string after = test_files::read_file(path);  // flushed: readable at once
  // The word is little-endian and begins eight bytes past `location`, after the four node and net
  // words: 0x1234 is stored as 0x34, then 0x12.
  EXPECT_EQ('\x34', after[static_cast<std::size_t>(second.location) + 8]);
  EXPECT_EQ('\x12', after[static_cast<std::size_t>(second.location) + 9]);
  // Puts the two old bytes back over the new ones. If the whole file then equals the earlier copy,
  // the write touched nothing else.
  after.replace(static_cast<std::size_t>(second.location) + 8, 2, before, second.location + 8, 2);
  EXPECT_EQ(before, after);
  EXPECT_TRUE(prompts.errors.empty());

  // Zero differs from the 0x1234 now in the file, so a write that got past the refusals below
  // would show in the last check.
  second.attributes = 0;
  collection().read_only = true;
  EXPECT_EQ(1, write_message_attributes(collection(), second));
  // The read-only flag is cleared first, so that the second refusal can come from the damage
  // alone.
  collection().read_only = false;
  collection().packet_damaged = true;
  EXPECT_EQ(1, write_message_attributes(collection(), second));
  ASSERT_EQ(2u, prompts.errors.size());
  EXPECT_EQ("File '" + path + "' is read-only.\nAttributes not written.", prompts.errors[0]);
  EXPECT_EQ("Packet '" + path + "' is damaged.\nAttributes not written.", prompts.errors[1]);
  // The high byte is still the 0x12 of the first, successful write.
  EXPECT_EQ(0x12, static_cast<unsigned char>(test_files::read_file(path)[second.location + 9]));
}

// The real program edits the attributes; the tests read the files afterwards.
class AttributeTerminal : public PacketFixture {
 protected:
  // A packet with an echomail and a netmail that has Loc and the key-less bit 10.
  PacketPlan two_messages(const std::string& trailing = "") {
    PacketPlan plan;
    MessageFields echo;
    echo.subject = "Echo";
    echo.text = test_packets::echomail_text("FIDO.TEST", "2:5020/1 1", {"Hi"}, "2:5020/1");
    MessageFields net;
    net.from = "John Smith";
    net.subject = "Netmail";
    // 0x0500 is bit 8, shown as Loc, plus bit 10, shown as Res. Adding Private to it gives 0x0501.
    net.attributes = 0x0500;
    plan.messages = {echo, net};
    if (!trailing.empty()) {
      // The extra bytes take the place of the end word, so the two messages stay whole and the
      // structure breaks after them.
      plan.end_word = false;
      plan.trailing = trailing;
    }
    return plan;
  }

  // Opens `file` in satchel; for a packet, goes to the second message and opens the viewer.
  void open_viewer(const std::string& file, bool packet) {
    // The checks in here are fatal ones, but an ASSERT in a helper returns from the helper alone;
    // the calling test goes on to its own next check.
    ASSERT_TRUE(term.start("satchel", {file, "-c"}));
    if (packet) {
      ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
      // The list opens on the echomail, so one Down reaches the netmail. A stored message skips
      // this, as it opens straight in the viewer.
      term.key(VTERM_KEY_DOWN);
      ASSERT_TRUE(term.wait_for_text("Subj: Netmail")) << term.dump();
      term.key(VTERM_KEY_ENTER);
    }
    ASSERT_TRUE(term.wait_for_text("Data/Time:")) << term.dump();
  }
  void alt(char letter) { term.unichar(static_cast<char32_t>(letter), VTERM_MOD_ALT); }
  // Presses Alt-C itself before waiting for the title, so calling it is a step of the test and not
  // just a question.
  bool dialog_open() {
    alt('c');
    return term.wait_for_text("Attributes");
  }
  // Presses nothing: the caller must already have sent the key that ends the dialog.
  bool dialog_closed() {
    return term.wait_until(
        [&] { return term.screen_text().find("Attributes") == std::string::npos; });
  }
  // Polls row 5, the frame line that carries the attribute names, for up to ten seconds, because
  // the redraw follows the key with some delay.
  bool frame_shows(const std::string& text) {
    return term.wait_until([&] { return term.row_text(5).find(text) != std::string::npos; },
                           std::chrono::milliseconds(10000));
  }
  // Ends the program from the viewer and waits for it to finish, so that the tests read the file
  // when nothing holds it open any more.
  void quit() {
    alt('x');
    EXPECT_TRUE(term.wait_exit(std::chrono::milliseconds(10000)).ended);
  }
  // The attribute word of the second message, as the reader finds it in the file.
  std::uint16_t packed_attributes(const std::string& file) {
    // Reads the packet inside the test process, through the fixture's own collection, and leaves
    // that collection closed and reset for whatever the test loads next.
    EXPECT_EQ(0, read_packet(collection(), file, configured_read_options()));
    // 0xDEAD stands for "fewer than two messages were read" and matches none of the words the
    // tests expect. The word is copied out before the collection is closed.
    std::uint16_t word = messages().size() > 1 ? messages()[1]->attributes : 0xDEAD;
    close_message_file(collection());
    reset_file_state();
    return word;
  }
  // Offsets where two files differ.
  static std::vector<std::size_t> differences(const std::string& a, const std::string& b) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i]) at.push_back(i);
    // Files of different length add one more entry, the length of the shorter one: 190 and 192
    // bytes that agree up to there give {190}.
    if (a.size() != b.size()) at.push_back(std::min(a.size(), b.size()));
    return at;
  }

  // satchel runs as a process of its own, so it shares only the files in the directory with the
  // fixture's collection.
  PtyTerminal term;
};

TEST_F(AttributeTerminal, PrivateIsWrittenIntoThePacket) {
  path = dir.file("mail.pkt");
  test_files::write_file(path, test_packets::build_packet(two_messages()));
  const std::string before = test_files::read_file(path);
  open_viewer(path, true);
  ASSERT_TRUE(frame_shows(" Loc Res ")) << term.dump();

  ASSERT_TRUE(dialog_open()) << term.dump();
  EXPECT_NE(std::string::npos, term.screen_text().find("Private             <Alt-P>"));
  EXPECT_NE(std::string::npos, term.screen_text().find("Zap all attribs     <Alt-Z>"));
  alt('p');
  // The frame follows the key at once, while the dialog is still open; Enter then accepts the
  // word.
  ASSERT_TRUE(frame_shows(" Pvt Loc Res ")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(dialog_closed()) << term.dump();
  EXPECT_NE(std::string::npos, term.row_text(5).find(" Pvt Loc Res "));
  quit();

  EXPECT_EQ(0x0501, packed_attributes(path));
  // Only the low byte of the attribute word changed.
  const std::string after = test_files::read_file(path);
  // 0x0500 becomes 0x0501: the low byte goes from 00 to 01 and the high byte stays 05, hence one
  // differing offset.
  ASSERT_EQ(1u, differences(before, after).size());
}

// The same with no Alt key at all, as on a terminal whose Alt keys never arrive.
TEST_F(AttributeTerminal, EveryStepHasAKeyWithoutAlt) {
  path = dir.file("mail.pkt");
  test_files::write_file(path, test_packets::build_packet(two_messages()));
  open_viewer(path, true);
  ASSERT_TRUE(frame_shows(" Loc Res ")) << term.dump();
  term.type("c");
  ASSERT_TRUE(term.wait_for_text("Attributes")) << term.dump();
  // A capital letter, to show that the case does not matter.
  term.type("P");
  ASSERT_TRUE(frame_shows(" Pvt Loc Res ")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(dialog_closed()) << term.dump();
  term.type("x");
  // Checks the exit code as well, which `quit` does not.
  EXPECT_EQ(term.wait_exit(std::chrono::milliseconds(10000)).code, 0);
  EXPECT_EQ(0x0501, packed_attributes(path));
}

TEST_F(AttributeTerminal, EscPutsTheOldWordBackAndTogglingTwiceWritesNothing) {
  path = dir.file("mail.pkt");
  test_files::write_file(path, test_packets::build_packet(two_messages()));
  const std::string before = test_files::read_file(path);
  open_viewer(path, true);
  ASSERT_TRUE(dialog_open()) << term.dump();
  alt('z');
  // Waiting for Loc to disappear proves that Alt-Z had taken effect before Esc, so the names seen
  // afterwards were really put back.
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(5).find("Loc") == std::string::npos; }))
      << term.dump();
  term.key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(frame_shows(" Loc Res ")) << term.dump();

  ASSERT_TRUE(dialog_open()) << term.dump();
  alt('p');
  ASSERT_TRUE(frame_shows(" Pvt Loc Res ")) << term.dump();
  alt('p');
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(5).find("Pvt") == std::string::npos; }))
      << term.dump();
  // The word has gone from 0x0500 to 0x0501 and back, so leaving the dialog finds nothing to write
  // and the file must match byte for byte.
  term.key(test_terminal::function_key(10));
  quit();
  EXPECT_EQ(before, test_files::read_file(path));
}

TEST_F(AttributeTerminal, DamagedPacketRefusesTheWrite) {
  path = dir.file("mail.pkt");
  // Bytes in place of the end word make the packet damaged, while both messages can still be
  // listed and viewed.
  test_files::write_file(path, test_packets::build_packet(two_messages("\x07\x00")));
  const std::string before = test_files::read_file(path);
  ASSERT_TRUE(term.start("satchel", {path, "-c"}));
  // The structure error comes first.
  ASSERT_TRUE(term.wait_for_text("Error structure")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  term.key(VTERM_KEY_DOWN);
  ASSERT_TRUE(term.wait_for_text("Subj: Netmail")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(frame_shows(" Loc Res ")) << term.dump();
  ASSERT_TRUE(dialog_open()) << term.dump();
  alt('p');
  // The dialog still lets the word be changed on the screen; the refusal comes when Enter asks for
  // the write.
  ASSERT_TRUE(frame_shows(" Pvt Loc Res ")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("is damaged.")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  // After the refusal the viewer shows the attributes that are still in the file.
  ASSERT_TRUE(frame_shows(" Loc Res ")) << term.dump();
  quit();
  EXPECT_EQ(before, test_files::read_file(path));
}

TEST_F(AttributeTerminal, StoredMessageHeaderOnly) {
  test_stored::StoredFields fields;
  fields.attributes = 0x0100;
  path = dir.file("1.msg");
  test_files::write_file(path, test_stored::stored_message(fields));
  const std::string before = test_files::read_file(path);
  open_viewer(path, false);
  ASSERT_TRUE(frame_shows(" Loc ")) << term.dump();
  ASSERT_TRUE(dialog_open()) << term.dump();
  alt('k');
  ASSERT_TRUE(frame_shows(" K/S Loc ")) << term.dump();
  // The keypad's Enter must accept the dialog just as the main one does.
  term.key(VTERM_KEY_KP_ENTER);
  ASSERT_TRUE(dialog_closed()) << term.dump();
  quit();
  const std::string after = test_files::read_file(path);
  // A stored message keeps its attribute word little-endian at offset 186. K/S is 0x0080, so
  // 0x0100 becomes 0x0180: byte 186 goes from 00 to 80 and byte 187 stays 01.
  EXPECT_EQ((std::vector<std::size_t>{186}), differences(before, after));
  EXPECT_EQ('\x80', after[186]);
  EXPECT_EQ('\x01', after[187]);
}

// A netmail made private here stays private when crashmail tosses the packet.
TEST_F(AttributeTerminal, CrashmailTossesThePrivateNetmail) {
  // The shell returns nonzero when either program is absent, and the test is then skipped rather
  // than failed.
  if (std::system("command -v crashmail >/dev/null 2>&1 && "
                  "command -v crashwrite >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "crashmail (Debian package crashmail) is not installed";
  for (const char* sub : {"in", "out", "tmp", "netmail", "bad"})
    std::filesystem::create_directory(dir.file(sub));
  // A netmail from the point 2:201/329.7 to 2:201/330, not private.
  PacketPlan plan;
  plan.header = {};
  plan.header.orig_zone = plan.header.dest_zone = 2;
  plan.header.orig_net = plan.header.dest_net = 201;
  plan.header.orig_node = 329;
  plan.header.orig_point = 7;
  plan.header.dest_node = 330;
  MessageFields net;
  net.orig_net = net.dest_net = 201;
  net.orig_node = 329;
  net.dest_node = 330;
  net.from = "John Doe";
  net.to = "Sysop";
  net.subject = "Secret";
  // The message header has no room for zones or points, so INTL carries the zones and FMPT the
  // sender's point 7.
  net.text = test_packets::text_of(
      {"\x01INTL 2:201/330 2:201/329", "\x01FMPT 7", "\x01MSGID: 2:201/329.7 12345678", "Hello"});
  plan.messages = {net};
  path = dir.file("in/00000001.pkt");
  test_files::write_file(path, test_packets::build_packet(plan));

  ASSERT_TRUE(term.start("satchel", {path, "-c"}));
  ASSERT_TRUE(term.wait_for_text("Subj: Secret")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Data/Time:")) << term.dump();
  ASSERT_TRUE(dialog_open()) << term.dump();
  alt('p');
  ASSERT_TRUE(frame_shows(" Pvt ")) << term.dump();
  term.key(VTERM_KEY_ENTER);
  ASSERT_TRUE(dialog_closed()) << term.dump();
  // satchel must have ended, with its change in the file, before crashmail opens the packet.
  quit();

  ASSERT_EQ(0, run_crashmail(dir.path(), {"2:201/330", "2:201/329.7", "", ""}, "TOSS"));
  ASSERT_EQ(0,
            load_message_directory(collection(), dir.file("netmail"), configured_read_options()));
  ASSERT_EQ(1u, collection().message_count);
  EXPECT_EQ("Secret", collection().head->subject);
  // Just the private bit is compared, so other bits in the tossed message do not matter.
  EXPECT_EQ(0x0001, collection().head->attributes & 0x0001);
}

}  // namespace
}  // namespace satchel
