// The command flows of Copy, Move and Delete: refusals that change nothing on disk, marks
// afterwards, and removal from a message directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>

#include "../model/packet_fixture.h"
#include "../model/stored_message_builder.h"
#include "model/stored_messages.h"
#include "operations/message_commands.h"
#include "operations/save_dialogs.h"
#include "other_process.h"
#include "screen/list_state.h"
#include "screen/open_file.h"

using namespace satchel;
using test_files::read_file;
using test_files::write_file;
using test_packets::PacketPlan;

namespace {

// Chooses the scripted target and answers every other dialog with its first choice.
class TargetDialogs : public SaveDialogs {
 public:
  TargetDialogs() : previous_(set_save_dialogs(this)) {}
  ~TargetDialogs() override { set_save_dialogs(previous_); }
  int choose_source(const std::string&) override { return kSourceMarked; }
  int choose_target(const std::string&, const std::string& prompt, std::string& path) override {
    // Kept so that a test can check the wording and also that a command was refused before it
    // asked for a target.
    prompts.push_back(prompt);
    path = target;
    return kind;
  }
  int ask_existing(int, const std::string&, const std::string&) override { return existing; }
  int edit_new_header(NewPacketSettings&) override { return 0; }

  std::string target;
  int kind = kTargetPacket;
  // No test here changes this, so a refusal cannot come from the answer to the existing-file
  // question.
  int existing = kExistingOverwrite;
  std::vector<std::string> prompts;

 private:
  SaveDialogs* previous_;
};

class CommandsTest : public PacketFixture {
 protected:
  // Builds the plan but does not load it, so a test can still alter it first, as the one with the
  // damaged packet does.
  void SetUp() override {
    PacketFixture::SetUp();
    plan.messages.resize(3);
    for (int i = 0; i < 3; ++i) plan.messages[i].subject = "S" + std::to_string(i);
  }
  void load_plan() {
    // Loading comes first, since the rows and the current message refer to the messages it makes.
    // The middle one is current, so a command that took the first or the last instead would show.
    ASSERT_EQ(0, load(plan));
    refresh_list_rows();
    list_state().current_message = messages()[1];
  }
  TargetDialogs dialogs;
  PacketPlan plan;
};

TEST_F(CommandsTest, TargetsThatAreTheOpenFileAreRefused) {
  load_plan();
  const std::string before = read_file(path);
  for (int kind : {kTargetPacket, kTargetText}) {
    dialogs.target = path;
    dialogs.kind = kind;
    prompts.errors.clear();
    EXPECT_EQ(1, copy_messages(path));
    ASSERT_EQ(1u, prompts.errors.size());
    EXPECT_NE(std::string::npos, prompts.errors[0].find("it is open")) << prompts.errors[0];
    EXPECT_EQ(before, read_file(path));
  }
  // The same file under another name (a hard link) is the same file.
  ASSERT_EQ(0, link(path.c_str(), dir.file("alias.pkt").c_str()));
  // The path text differs while both names lead to the same inode, so comparing names would not be
  // enough.
  dialogs.target = dir.file("alias.pkt");
  dialogs.kind = kTargetPacket;
  EXPECT_EQ(1, move_messages(path));
  EXPECT_EQ(before, read_file(path));
}

TEST_F(CommandsTest, MoveFromADamagedPacketIsRefusedBeforeAnythingIsWritten) {
  // Loading still succeeds with this separator in the third message; Move and Delete must refuse
  // even though the current message is the second.
  plan.messages[2].separator = 9;
  load_plan();
  const std::string before = read_file(path);
  dialogs.target = dir.file("out.pkt");
  prompts.errors.clear();
  EXPECT_EQ(1, move_messages(path));
  EXPECT_EQ(1, delete_messages(path));
  EXPECT_EQ(2u, prompts.errors.size());
  EXPECT_TRUE(dialogs.prompts.empty());  // no dialog was shown
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.pkt")));
  EXPECT_EQ(before, read_file(path));
}

TEST_F(CommandsTest, MarksAfterCopyAndAfterAFailure) {
  load_plan();
  // Nothing marked: the current message only, and its mark is a blank again afterwards.
  dialogs.target = dir.file("one.pkt");
  ASSERT_EQ(0, copy_messages(path));
  EXPECT_EQ(std::vector<std::string>{"Copy current message to"}, dialogs.prompts);
  for (const Message* m : messages()) EXPECT_EQ(' ', m->mark);
  PacketPlan one;
  one.messages = {plan.messages[1]};
  // The comparison skips the 58-byte packet header and covers the message and the end of the
  // packet.
  EXPECT_EQ(test_packets::build_packet(one).substr(58), read_file(dir.file("one.pkt")).substr(58));

  // Marked messages: cleared after success, kept after a failure.
  messages()[0]->mark = '*';
  messages()[2]->mark = '*';
  dialogs.target = dir.file("no/such/dir/x.pkt");
  EXPECT_NE(0, copy_messages(path));
  EXPECT_EQ('*', messages()[0]->mark);
  EXPECT_EQ('*', messages()[2]->mark);
  // The test sets the marks itself without touching marked_count, so the 2 comes from the failed
  // copy having counted them.
  EXPECT_EQ(2u, list_state().marked_count);
  dialogs.target = dir.file("two.pkt");
  ASSERT_EQ(0, copy_messages(path));
  EXPECT_EQ("Copy 2 messages to", dialogs.prompts.back());
  for (const Message* m : messages()) EXPECT_EQ(' ', m->mark);
  EXPECT_EQ(0u, list_state().marked_count);
}

// Two files whose names differ only in case are two messages: removing one keeps the other.
TEST_F(CommandsTest, DeleteInADirectoryRemovesExactlyTheChosenFiles) {
  const std::string area = dir.file("area");
  std::filesystem::create_directory(area);
  test_stored::StoredFields message;
  const std::string bytes = test_stored::stored_message(message);
  for (const char* name : {"A.msg", "a.msg", "2.msg"}) write_file(area + "/" + name, bytes);
  chmod((area + "/2.msg").c_str(), 0444);
  ASSERT_EQ(0, load_message_directory(collection(), area, configured_read_options()));
  ASSERT_EQ(3u, collection().message_count);
  refresh_list_rows();
  Message* upper = nullptr;
  for (Message* m : messages()) {
    if (m->location_path == area + "/A.msg") upper = m;
    if (m->location_path == area + "/A.msg" || m->location_path == area + "/2.msg") m->mark = '*';
  }
  ASSERT_NE(nullptr, upper);
  ASSERT_EQ(0, remove_chosen(""));
  EXPECT_FALSE(std::filesystem::exists(area + "/A.msg"));
  EXPECT_FALSE(std::filesystem::exists(area + "/2.msg"));
  EXPECT_TRUE(std::filesystem::exists(area + "/a.msg"));
  ASSERT_EQ(1u, collection().message_count);
  EXPECT_EQ(area + "/a.msg", collection().head->location_path);
  for (const Message* m : collection().file_order) EXPECT_EQ(area + "/a.msg", m->location_path);
  EXPECT_EQ(1u, list_state().rows.size());
}

// A packet or message directory whose directory takes no change from this (unprivileged)
// user is refused before any dialog, so nothing is copied that could not then be removed.
TEST_F(CommandsTest, MoveIsRefusedFirstWhenTheSourceCannotBeChanged) {
  if (!test_process::unprivileged_user()) GTEST_SKIP() << "no unprivileged user to switch to";
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0777));
  const std::string closed = dir.file("closed");
  const std::string area = closed + "/area";
  std::filesystem::create_directories(area);
  const std::string packet = closed + "/src.pkt";
  write_file(packet, test_packets::build_packet(plan));
  write_file(area + "/1.msg", test_stored::stored_message(test_stored::StoredFields{}));
  ASSERT_EQ(0, chmod(packet.c_str(), 0666));
  ASSERT_EQ(0, chmod(area.c_str(), 0555));
  ASSERT_EQ(0, chmod(closed.c_str(), 0555));
  dialogs.target = dir.file("out.pkt");
  const auto run = test_process::run_unprivileged([&](std::string& out) {
    for (const std::string& source : {packet, area}) {
      const int loaded =
          source == packet
              ? read_packet(collection(), source, configured_read_options())
              : load_message_directory(collection(), source, configured_read_options());
      if (loaded != 0) return 1;
      refresh_list_rows();
      list_state().current_message = messages()[0];
      const int result = move_messages(source == packet ? source : "");
      out += std::to_string(result) + " " + std::to_string(dialogs.prompts.size()) + " ";
      for (const std::string& error : prompts.errors) out += error + "|";
      out += "\n";
      prompts.errors.clear();
    }
    return 0;
  });
  EXPECT_EQ(0, run.code);
  // The reason is the directory, and the message names it.
  EXPECT_EQ("1 0 Can't write to directory '" + closed + "':\nPermission denied|\n" +
                "1 0 Can't write to directory '" + area + "':\nPermission denied|\n",
            run.text);
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.pkt")));
  EXPECT_EQ(test_packets::build_packet(plan), read_file(packet));
}

// When the removal fails after the target was written, the user is told plainly.
TEST_F(CommandsTest, AMoveThatCopiedButCouldNotRemoveSaysSo) {
  if (!test_process::unprivileged_user()) GTEST_SKIP() << "no unprivileged user to switch to";
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0777));
  for (auto& m : plan.messages) m.text = std::string(10000, 'x') + "\r";
  path = dir.file("src.pkt");
  write_file(path, test_packets::build_packet(plan));
  ASSERT_EQ(0, chmod(path.c_str(), 0666));
  // A sticky directory of root's files: this user may add files there, not delete root's.
  const std::string area = dir.file("area");
  std::filesystem::create_directory(area);
  write_file(area + "/1.msg", test_stored::stored_message(test_stored::StoredFields{}));
  ASSERT_EQ(0, chmod(area.c_str(), 01777));
  const bool sticky_holds = geteuid() == 0;

  const auto run = test_process::run_unprivileged([&](std::string& out) {
    auto move = [&](const std::string& open_path, const std::string& target) {
      refresh_list_rows();
      list_state().current_message = messages()[0];
      dialogs.target = target;
      out += std::to_string(move_messages(open_path)) + " ";
      for (const std::string& error : prompts.errors) out += error + "|";
      out += "\n";
      prompts.errors.clear();
    };
    // The rewrite without the moved message does not fit under the file size limit.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{15000, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (read_packet(collection(), path, configured_read_options()) != 0) return 1;
    move(path, dir.file("out.pkt"));
    if (sticky_holds) {
      if (load_message_directory(collection(), area, configured_read_options()) != 0) return 1;
      move("", dir.file("out2.pkt"));
    }
    return 0;
  });
  EXPECT_EQ(0, run.code);
  std::string expected = "29 Error write to file '" + path + "':\nFile too large|" +
                         "The messages were copied to '" + dir.file("out.pkt") +
                         "'\nbut not removed from '" + path + "'.|\n";
  // Another user's file in a sticky directory is known before anything is written.
  if (sticky_holds)
    expected += "1 Can't change file '" + area +
                "/1.msg':\nit is another user's, in a sticky directory.|\n";
  EXPECT_EQ(expected, run.text);
  EXPECT_FALSE(std::filesystem::exists(dir.file("out2.pkt")));
  EXPECT_EQ(test_packets::build_packet(plan), read_file(path));
  EXPECT_TRUE(std::filesystem::exists(area + "/1.msg"));
}

TEST_F(CommandsTest, APacketOrTextTargetThatIsADirectoryIsRefused) {
  load_plan();
  const std::string area = dir.file("area");
  std::filesystem::create_directory(area);
  for (int kind : {kTargetPacket, kTargetText}) {
    dialogs.kind = kind;
    dialogs.target = area + "/";
    prompts.errors.clear();
    EXPECT_EQ(1, copy_messages(path));
    EXPECT_EQ(std::vector<std::string>{"Can't create file '" + area + "/':\nIs a directory"},
              prompts.errors);
  }
  // Nothing may be left behind inside, such as a partly written file.
  EXPECT_TRUE(std::filesystem::is_empty(area));
}

// A Move watches every file it wrote until the source has lost the messages: a series of
// .msg files longer than the descriptors kept open for that is watched by name.
TEST_F(CommandsTest, AMoveToALongSeriesOfMsgFilesRemovesEveryMessage) {
  plan.messages.resize(200);
  load_plan();
  for (Message* m : messages()) m->mark = '*';
  const std::string area = dir.file("area");
  std::filesystem::create_directory(area);
  dialogs.target = area + "/";
  dialogs.kind = kTargetStored;
  ASSERT_EQ(0, move_messages(path));
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors[0];
  EXPECT_EQ(200, std::distance(std::filesystem::directory_iterator(area),
                               std::filesystem::directory_iterator()));
  plan.messages.clear();
  EXPECT_EQ(test_packets::build_packet(plan), read_file(path));
}

}  // namespace
