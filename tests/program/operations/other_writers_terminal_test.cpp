// Writing beside other writers as a user meets it: two satchels on one packet, a plain
// program holding a packet's lock, and an unprivileged user's write-protected packets and
// directories, with the real satchel in pseudo-terminals and the files on disk afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "other_process.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"
#include "test_paths.h"

namespace {

using test_files::read_file;
using test_files::write_file;
using test_packets::PacketPlan;
using test_terminal::PtyTerminal;
using namespace std::chrono_literals;

PacketPlan packet_of(const std::string& writer, int count) {
  PacketPlan plan;
  plan.messages.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto& m = plan.messages[static_cast<std::size_t>(i)];
    m.from = writer + " " + std::to_string(i + 1);
    m.subject = "Subject " + std::to_string(i + 1);
    m.text = "Text of message " + std::to_string(i + 1) + "\r";
  }
  return plan;
}

// One satchel in its own terminal.
class Satchel {
 public:
  // Opens `file`; `prefix` starts the program as another user.
  bool open(const std::string& file, const std::string& first_row,
            const std::vector<std::string>& prefix = {}) {
    bool started = false;
    if (prefix.empty()) {
      started = term.start("satchel", {file, "-c"});
    } else {
      std::vector<std::string> args(prefix.begin() + 1, prefix.end());
      args.insert(args.end(), {test_paths::bin_dir() + "/satchel", file, "-c"});
      started = term.start(prefix.front(), args);
    }
    return started && shows(first_row);
  }
  bool shows(const std::string& text) { return term.wait_for_text(text, 10000ms); }
  void function(int n) { term.key(test_terminal::function_key(n)); }
  void press(VTermKey key) { term.key(key); }
  // F5 or F6 on the current message to the packet at `target`, which exists: the answer
  // to the existing-file question is Append (preselected) or Overwrite (one to the left),
  // and Overwrite's header dialog is accepted as it stands.
  void copy_to_existing(int key, const std::string& target, bool overwrite) {
    function(key);
    ASSERT_TRUE(shows(" current message to")) << term.dump();
    term.type(target);
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(shows("The following file exist")) << term.dump();
    if (overwrite) press(VTERM_KEY_LEFT);
    press(VTERM_KEY_ENTER);
    if (overwrite) {
      ASSERT_TRUE(shows("Header")) << term.dump();
      press(VTERM_KEY_ENTER);
    }
  }
  void leave() {
    press(VTERM_KEY_ESCAPE);
    EXPECT_TRUE(term.wait_exit().ended);
  }

  PtyTerminal term;
};

class OtherWritersTerminal : public ::testing::Test {
 protected:
  std::string packet(const std::string& name, const PacketPlan& plan) {
    const std::string path = dir.file(name);
    write_file(path, test_packets::build_packet(plan));
    return path;
  }
  test_files::TempDir dir;
};

// A satchel holds its packet for as long as it shows it: a second one neither overwrites it
// nor writes it (it only reads it, `┤ro├`), and the first one's Delete afterwards keeps every
// other message.
TEST_F(OtherWritersTerminal, TwoSatchelsOnOnePacket) {
  const PacketPlan twice_plan = packet_of("Writer", 5);
  const PacketPlan other_plan = packet_of("Other", 3);
  const std::string twice = packet("twice.pkt", twice_plan);
  const std::string other = packet("other.pkt", other_plan);
  Satchel a;
  ASSERT_TRUE(a.open(twice, "Writer 1")) << a.term.dump();

  Satchel b;
  ASSERT_TRUE(b.open(other, "Other 1")) << b.term.dump();
  b.copy_to_existing(6, twice, true);  // Move with Overwrite
  ASSERT_TRUE(b.shows("it is in use by another program.")) << b.term.dump();
  b.press(VTERM_KEY_ENTER);
  b.term.pump(200ms);
  EXPECT_EQ(test_packets::build_packet(other_plan), read_file(other));
  EXPECT_EQ(test_packets::build_packet(twice_plan), read_file(twice));
  b.leave();

  Satchel c;
  ASSERT_TRUE(c.open(twice, "Writer 1")) << c.term.dump();
  EXPECT_NE(std::string::npos, c.term.row_text(0).find("┤ro├")) << c.term.dump();
  c.press(VTERM_KEY_DEL);
  ASSERT_TRUE(c.shows("is in use by another program.")) << c.term.dump();
  EXPECT_TRUE(c.shows("File '" + twice + "'")) << c.term.dump();
  ASSERT_TRUE(c.shows("Messages can't be moved or deleted.")) << c.term.dump();
  c.press(VTERM_KEY_ENTER);
  c.leave();

  a.press(VTERM_KEY_DOWN);
  a.press(VTERM_KEY_DEL);
  ASSERT_TRUE(a.shows("Delete?")) << a.term.dump();
  a.press(VTERM_KEY_ENTER);
  PacketPlan kept = twice_plan;
  kept.messages.erase(kept.messages.begin() + 1);
  ASSERT_TRUE(a.term.wait_until(
      [&] { return read_file(twice) == test_packets::build_packet(kept); }, 10000ms))
      << a.term.dump();
  a.leave();
}

// Any program's fcntl lock counts, not only another satchel's: a packet it holds is no
// target.
TEST_F(OtherWritersTerminal, APlainProgramHoldingThePacketsLock) {
  const PacketPlan held_plan = packet_of("Writer", 2);
  const std::string held = packet("held.pkt", held_plan);
  const std::string other = packet("other.pkt", packet_of("Other", 2));
  test_process::LockHolder holder(held, F_WRLCK);
  ASSERT_TRUE(holder.holding());

  Satchel writer;
  ASSERT_TRUE(writer.open(other, "Other 1")) << writer.term.dump();
  writer.copy_to_existing(5, held, false);  // Copy with Append
  ASSERT_TRUE(writer.shows("Can't open file")) << writer.term.dump();
  ASSERT_TRUE(writer.shows("it is in use by another program.")) << writer.term.dump();
  writer.press(VTERM_KEY_ENTER);
  writer.leave();
  EXPECT_EQ(test_packets::build_packet(held_plan), read_file(held));
}

// As an unprivileged user: Append onto a packet the user may not write is refused; onto a
// packet the user may write, in a directory the user may not, it is written in place.
TEST_F(OtherWritersTerminal, AppendAsAnUnprivilegedUser) {
  const auto prefix = test_process::unprivileged_command();
  if (!prefix) GTEST_SKIP() << "cannot run satchel as an unprivileged user here";
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
  const PacketPlan source_plan = packet_of("Other", 2);
  const std::string source = packet("other.pkt", source_plan);
  const PacketPlan target_plan = packet_of("Writer", 2);
  const std::string open_dir = dir.file("open");
  const std::string closed_dir = dir.file("closed");
  std::filesystem::create_directory(open_dir);
  std::filesystem::create_directory(closed_dir);
  const std::string protected_target = open_dir + "/protected.pkt";
  const std::string in_place = closed_dir + "/in-place.pkt";
  write_file(protected_target, test_packets::build_packet(target_plan));
  write_file(in_place, test_packets::build_packet(target_plan));
  ASSERT_EQ(0, chmod(protected_target.c_str(), 0444));
  ASSERT_EQ(0, chmod(in_place.c_str(), 0666));
  ASSERT_EQ(0, chmod(open_dir.c_str(), 0777));
  ASSERT_EQ(0, chmod(closed_dir.c_str(), 0555));

  Satchel user;
  ASSERT_TRUE(user.open(source, "Other 1", *prefix)) << user.term.dump();
  user.copy_to_existing(5, protected_target, false);
  ASSERT_TRUE(user.shows("Permission denied")) << user.term.dump();
  user.press(VTERM_KEY_ENTER);
  user.copy_to_existing(5, in_place, false);
  PacketPlan appended = target_plan;
  appended.messages.push_back(source_plan.messages[0]);
  ASSERT_TRUE(user.term.wait_until(
      [&] { return read_file(in_place) == test_packets::build_packet(appended); }, 10000ms))
      << user.term.dump();
  user.leave();
  EXPECT_EQ(test_packets::build_packet(target_plan), read_file(protected_target));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(closed_dir),
                             std::filesystem::directory_iterator()));
}

}  // namespace
