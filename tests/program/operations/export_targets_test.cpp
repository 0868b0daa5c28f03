// Export targets: target names, the numbered .msg series and the text export.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <filesystem>

#include "../model/packet_fixture.h"
#include "../model/stored_message_builder.h"
#include "model/stored_messages.h"
#include "operations/msg_target.h"
#include "operations/save_dialogs.h"
#include "operations/target_paths.h"
#include "operations/text_target.h"
#include "screen/open_file.h"

using namespace satchel;
using test_files::read_file;
using test_files::write_file;
using test_packets::MessageFields;
using test_packets::PacketPlan;

namespace {

// Answers the dialogs from a script and records the existing-file questions.
class ScriptedDialogs : public SaveDialogs {
 public:
  // Installs itself as the program's dialogs and keeps the earlier ones for the destructor to put
  // back, so a script never outlives its test.
  ScriptedDialogs() : previous_(set_save_dialogs(this)) {}
  ~ScriptedDialogs() override { set_save_dialogs(previous_); }
  int choose_source(const std::string&) override { return kSourceMarked; }
  int choose_target(const std::string&, const std::string&, std::string&) override { return -6; }
  int ask_existing(int kind, const std::string& path, const std::string&) override {
    // Keeps the kind and the bare file name, as in "1 5.msg". Without a slash find_last_of gives
    // npos, and npos + 1 is 0, so the whole path is kept.
    asked.push_back(std::to_string(kind) + " " + path.substr(path.find_last_of('/') + 1));
    // A question beyond the script is answered with Cancel, which ends the export instead of
    // leaving it to ask on.
    if (answers.empty()) return kExistingCancel;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  int edit_new_header(NewPacketSettings&) override { return 0; }

  // Used from the front, one for each question about an existing file.
  std::deque<int> answers;
  std::vector<std::string> asked;

 private:
  // Not owned, only put back.
  SaveDialogs* previous_;
};

TEST(TargetPaths, DefaultNameIsTheTimeInTheOpenFilesDirectory) {
  // The eight hex digits are the first number shifted left by eight bits plus the second: 1 * 256
  // + 50 = 306 = 0x132. In the next case the top bits fall away, leaving ffffff00 + 0x63.
  EXPECT_EQ("/mail/in/00000132.pkt", default_target_name("/mail/in/a.pkt", 1, 50));
  EXPECT_EQ("ffffff63.pkt", default_target_name("a.pkt", 0xFFFFFFFF, 99));
  // With no open file the name still gets an absolute directory. The tail compared below is 13
  // characters: the slash, eight digits and ".pkt".
  const std::string here = default_target_name("", 0, 0);
  EXPECT_EQ('/', here[0]);
  EXPECT_EQ("/00000000.pkt", here.substr(here.size() - 13));
}

TEST(TargetPaths, KindExtensionOnlyForABareName) {
  struct Case {
    const char* path;
    int kind;
    const char* result;
  };
  const Case cases[] = {
      {"/out/export", kTargetText, "/out/export.txt"},
      {"/out/export", kTargetStored, "/out/export.msg"},
      {"/out/export", kTargetPacket, "/out/export.pkt"},
      {"/out/list.lst", kTargetText, "/out/list.lst"},
      {"/out/0000abcd.pkt", kTargetText, "/out/0000abcd.pkt"},
      {"/out.d/export", kTargetText, "/out.d/export.txt"},  // a dot in a directory is no extension
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    // True means the path can be used, also when it already had an extension and was left alone.
    EXPECT_TRUE(add_kind_extension(path, c.kind));
    EXPECT_EQ(c.result, path) << c.path;
  }
  test_prompts::RecordingPrompts prompts;
  // Two characters are left below the limit, but ".txt" needs four. The call must then fail, leave
  // the path untouched and report exactly one error.
  std::string full(kMaxTargetPath - 2, 'a');
  EXPECT_FALSE(add_kind_extension(full, kTargetText));
  EXPECT_EQ(std::string(kMaxTargetPath - 2, 'a'), full);
  EXPECT_EQ(1u, prompts.errors.size());
}

TEST(TargetPaths, NextNumberSteps) {
  struct Case {
    const char* path;
    const char* next;
  };
  // Counting runs from the last character before the extension to the left. In "a9" the 9 turns to
  // 0 and the carry replaces the letter, giving "10"; in "abc" the last letter itself becomes 1.
  // When the carry runs out of characters, a 1 is put in front, as in 99 to 100.
  const Case cases[] = {
      {"/d/7.msg", "/d/8.msg"},     {"/d/19.msg", "/d/20.msg"},
      {"/d/99.msg", "/d/100.msg"},  {"/d/.msg", "/d/1.msg"},
      {"/d/abc.msg", "/d/ab1.msg"}, {"/d/a9.msg", "/d/10.msg"},
      {"/d.x/5", "/d.x/6"},         {"999", "1000"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_TRUE(next_msg_name(path, NameStep::kOnce));
    EXPECT_EQ(c.next, path) << c.path;
  }
  // A name of nines as long as a name may be cannot grow.
  test_prompts::RecordingPrompts prompts;
  // 251 nines and ".msg" make a name of 255 characters; the carry would need one more.
  std::string nines = "/d/" + std::string(251, '9') + ".msg";
  EXPECT_FALSE(next_msg_name(nines, NameStep::kOnce));
  EXPECT_EQ("/d/" + std::string(251, '9') + ".msg", nines);
}

// The scripted dialogs are a member, so they are in place before the test body runs and are
// removed before the base fixture is destroyed.
class ExportTest : public PacketFixture {
 protected:
  // Works on the messages loaded at that moment, so it has to follow the load.
  void mark_all() {
    for (Message* m : messages()) m->mark = '*';
  }
  ScriptedDialogs dialogs;
};

TEST_F(ExportTest, NextFreeSkipsExistingNames) {
  PacketPlan plan;
  plan.messages.resize(3);
  plan.messages[0].text = "one\r";
  plan.messages[1].text = "two\r";
  plan.messages[2].text = "three\r";
  ASSERT_EQ(0, load(plan));
  mark_all();
  const std::string out = dir.file("out");
  std::filesystem::create_directory(out);
  write_file(out + "/5.msg", "old five");
  write_file(out + "/6.msg", "old six");
  // One answer is enough: after NextFree for 5.msg the series passes 6.msg without a question and
  // starts at 7.msg.
  dialogs.answers = {kExistingNextFree};
  std::string target = out + "/5.msg";
  ASSERT_EQ(0, write_msg_target(target, " Copy "));
  EXPECT_EQ(std::vector<std::string>{"1 5.msg"}, dialogs.asked);
  EXPECT_EQ("old five", read_file(out + "/5.msg"));
  EXPECT_EQ("old six", read_file(out + "/6.msg"));
  // Naming std::pair in the first element gives the list its type; the others follow it.
  for (auto [name, text] :
       {std::pair{"7.msg", "one\r"}, {"8.msg", "two\r"}, {"9.msg", "three\r"}}) {
    const std::string bytes = read_file(out + "/" + name);
    // A 190-byte header, the text and a closing zero: "one\r" makes 195 bytes.
    ASSERT_EQ(190u + std::strlen(text) + 1, bytes.size()) << name;
    EXPECT_EQ(std::string(text) + '\0', bytes.substr(190)) << name;
  }
}

TEST_F(ExportTest, OverwriteAsksAgainAllDoesNot) {
  PacketPlan plan;
  plan.messages.resize(3);
  ASSERT_EQ(0, load(plan));
  mark_all();
  const std::string out = dir.file("out");
  std::filesystem::create_directory(out);
  for (const char* name : {"1.msg", "2.msg", "3.msg"}) write_file(out + "/" + name, "old");

  // Overwrite covers 1.msg only, so 2.msg is asked about too. All then covers 2.msg and the rest,
  // and 3.msg brings no question.
  dialogs.answers = {kExistingOverwrite, kExistingAll};
  std::string target = out + "/1.msg";
  ASSERT_EQ(0, write_msg_target(target, " Copy "));
  EXPECT_EQ((std::vector<std::string>{"1 1.msg", "1 2.msg"}), dialogs.asked);
  for (const char* name : {"1.msg", "2.msg", "3.msg"})
    EXPECT_EQ(190u + plan.messages[0].text.size() + 1, read_file(out + "/" + name).size());

  // Cancel on the first name writes nothing.
  for (const char* name : {"1.msg", "2.msg", "3.msg"}) write_file(out + "/" + name, "old");
  dialogs.answers = {kExistingCancel};
  // The call before moved target along the series, so it is set back to the first name.
  target = out + "/1.msg";
  EXPECT_EQ(kExistingCancel, write_msg_target(target, " Copy "));
  EXPECT_EQ("old", read_file(out + "/1.msg"));
}

// A packed message becomes a stored message with the names, subject, date, nets, nodes and
// attributes of its record and its text byte for byte, however long its lines are.
TEST_F(ExportTest, StoredMessageFromAPacket) {
  PacketPlan plan;
  plan.messages.resize(1);
  MessageFields& m = plan.messages[0];
  m.from = std::string(36, 'F');
  m.to = "Jane Roe";
  m.subject = "Subject";
  m.orig_net = 5020;
  m.orig_node = 1042;
  m.dest_net = 5030;
  m.dest_node = 7;
  m.attributes = 0x0101;
  // The long line, the bare line feed and the missing final return would each show up in the
  // comparison if the writer wrapped or converted text.
  m.text = "\x01MSGID: 2:5020/1042 1\r" + std::string(10000, 'z') + "\nlast";
  ASSERT_EQ(0, load(plan));
  mark_all();
  std::string target = dir.file("1.msg");
  ASSERT_EQ(0, write_msg_target(target, " Copy "));
  // The target is passed by reference and is left at the name after the last one written.
  EXPECT_EQ(dir.file("2.msg"), target);

  test_stored::StoredFields fields;
  fields.from = std::string(36, 'F');
  fields.to = "Jane Roe";
  fields.subject = "Subject";
  fields.date = m.date;
  fields.orig_net = 5020;
  fields.orig_node = 1042;
  fields.dest_net = 5030;
  fields.dest_node = 7;
  fields.attributes = 0x0101;
  // Without lines of its own the built message ends in its closing zero, and the packet's text
  // goes in just before that byte.
  fields.lines.clear();
  std::string expected = test_stored::stored_message(fields);
  expected.insert(expected.size() - 1, m.text);
  EXPECT_EQ(expected, read_file(dir.file("1.msg")));
}

// The loaded messages of a directory are never written over: the series steps past them.
TEST_F(ExportTest, SeriesStepsPastLoadedMessages) {
  const std::string area = dir.file("area");
  std::filesystem::create_directory(area);
  test_stored::StoredFields fields;
  const std::string one = test_stored::stored_message(fields);
  write_file(area + "/1.msg", one);
  write_file(area + "/2.msg", one);
  ASSERT_EQ(0, load_message_directory(collection(), area, configured_read_options()));
  mark_all();
  // All is ready as an answer but must stay unused: 1.msg and 2.msg are loaded, so they are
  // stepped over without a question, and the copies land in 3.msg and 4.msg.
  dialogs.answers = {kExistingAll};
  std::string target = area + "/1.msg";
  ASSERT_EQ(0, write_msg_target(target, " Copy "));
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(one, read_file(area + "/1.msg"));
  EXPECT_EQ(one, read_file(area + "/2.msg"));
  EXPECT_EQ(one, read_file(area + "/3.msg"));  // the header as read, the text as it was
  EXPECT_EQ(one, read_file(area + "/4.msg"));
}

TEST_F(ExportTest, TextExportOfTwoMessages) {
  PacketPlan plan;
  plan.messages.resize(2);
  plan.messages[0].from = "John Doe";
  plan.messages[0].to = "Jane Roe";
  plan.messages[0].subject = "First";
  plan.messages[0].text =
      "AREA:FIDO.TEST\r\x01MSGID: 2:5020/1234.5678 1\rHello\n" + std::string(9000, 'w') + "\r";
  plan.messages[1].subject = "Second";
  plan.messages[1].orig_net = 5020;
  plan.messages[1].orig_node = 1234;
  plan.messages[1].text = "\x01INTL 2:5020/2 2:5020/1234\r\x01TOPT 5\rNetmail text";
  ASSERT_EQ(0, load(plan));
  mark_all();
  const std::string target = dir.file("export.txt");
  // The text writer is told what to do with an existing file by its second argument and asks
  // nothing itself.
  ASSERT_EQ(0, write_text_target(target, kExistingNone));

  const std::string rule(79, '\xC4');
  // The heading is filled up to 79 characters: for FIDO.TEST the lead, blanks and name take 12 and
  // the line character the other 67. The area has to be short enough for the subtraction not to
  // wrap.
  auto head = [&](const std::string& area) {
    std::string line = "\xC4 " + area + " ";
    return line + std::string(79 - line.size(), '\xC4');
  };
  const Message& first = *messages()[0];
  const Message& second = *messages()[1];
  // Pads only. Longer text stays whole and pushes the rest of the row to the right, as the
  // 16-character origin of the first message does in its column of 15.
  auto pad = [](std::string text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
  };
  // Either a return or a line feed in the text becomes "\r\n", the byte 0x01 shows as '@', and
  // long lines are not wrapped. A last line without an ending gets one, and a blank line closes
  // each message. A text without an AREA line is headed Netmail.
  const std::string expected =
      head("FIDO.TEST") + "\r\n" + " From : " + pad("John Doe", 36) +
      pad(address_text(first.orig), 15) + " " + std::string(first.date_time) + "\r\n" +
      " To   : " + pad("Jane Roe", 36) + pad(address_text(first.dest), 20) + "\r\n" +
      " Subj : First\r\n" + rule + "\r\nAREA:FIDO.TEST\r\n@MSGID: 2:5020/1234.5678 1\r\nHello\r\n" +
      std::string(9000, 'w') + "\r\n\r\n" + head("Netmail") + "\r\n" +
      " From : " + pad(second.from, 36) + pad(address_text(second.orig), 15) + " " +
      std::string(second.date_time) + "\r\n" + " To   : " + pad(second.to, 36) +
      pad(address_text(second.dest), 20) + "\r\n" + " Subj : Second\r\n" + rule +
      "\r\n@INTL 2:5020/2 2:5020/1234\r\n@TOPT 5\r\nNetmail text\r\n" + "\r\n";
  EXPECT_EQ("2:5020/1234.5678", address_text(first.orig));  // longer than its column: kept
  EXPECT_EQ(expected, read_file(target));

  // Append adds the same after the old content; Overwrite replaces it.
  write_file(target, "old\r\n");
  ASSERT_EQ(0, write_text_target(target, kExistingAppend));
  EXPECT_EQ("old\r\n" + expected, read_file(target));
  ASSERT_EQ(0, write_text_target(target, kExistingOverwrite));
  EXPECT_EQ(expected, read_file(target));
}

}  // namespace
