// Writing into folders that other programs work on too, as a user meets it: a .msg file
// replaced under its name, a program waiting for the target's lock, a target taken away
// before the source loses the messages, a damaged target and a target reached through a
// symbolic link. The real satchel in a pseudo-terminal, a second program beside it, and the
// files on disk afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../model/stored_message_builder.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_files::read_file;
using test_files::write_file;
using test_packets::build_packet;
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

// Whether another open file holds a lock on the file of `fd`.
bool locked_elsewhere(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  return fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// A second program as careful tossers are: it opens the packet, waits in F_SETLKW for its
// lock once another program holds it, and then writes `message` in place of the end word.
pid_t start_lock_waiter(const std::string& path, const std::string& message) {
  const std::string bytes = message + std::string(2, '\0');
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int fd = open(path.c_str(), O_RDWR);
  if (fd < 0) _exit(2);
  for (int i = 0; i < 60000 && !locked_elsewhere(fd); ++i) usleep(500);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  struct stat info {};
  if (fcntl(fd, F_SETLKW, &lock) != 0 || fstat(fd, &info) != 0) _exit(3);
  const bool written =
      pwrite(fd, bytes.data(), bytes.size(), info.st_size - 2) == static_cast<ssize_t>(bytes.size());
  _exit(written && fsync(fd) == 0 ? 0 : 4);
}

class SharedFolders : public ::testing::Test {
 protected:
  std::string packet(const std::string& name, const PacketPlan& plan) {
    const std::string file = dir.file(name);
    write_file(file, build_packet(plan));
    return file;
  }
  // satchel on `file`, with a cache folder of the test's own.
  void open(const std::string& file, const std::string& first_row) {
    ASSERT_TRUE(term.start("satchel", {file, "-c"}, {"XDG_CACHE_HOME=" + dir.file("cache")}));
    ASSERT_TRUE(shows(first_row)) << term.dump();
  }
  bool shows(const std::string& text) { return term.wait_for_text(text, 20000ms); }
  void press(VTermKey key) { term.key(key); }
  // F5 or F6 of the current message, or of all messages ("*" marks them), to the existing
  // `target` with Append (preselected).
  void append_to(int key, const std::string& target, bool all = false) {
    if (all) term.type("*");
    term.key(test_terminal::function_key(key));
    if (all) {
      ASSERT_TRUE(shows(" from")) << term.dump();
      press(VTERM_KEY_ENTER);  // [ Marked Msgs ]
    }
    ASSERT_TRUE(shows(" to")) << term.dump();
    term.type(target);
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(shows("The following file exist")) << term.dump();
    press(VTERM_KEY_ENTER);
  }
  void leave() {
    press(VTERM_KEY_ESCAPE);
    EXPECT_TRUE(term.wait_exit(10000ms).ended);
  }

  test_files::TempDir dir;
  PtyTerminal term;
};

// Another program renames 5.msg to 50.msg and writes a new 5.msg while the directory is
// listed: Delete, Move and the attribute write each refuse the new file, which stays as it
// was, and 50.msg keeps the message that was listed.
TEST_F(SharedFolders, AMsgFileReplacedUnderItsNameIsNeverTouched) {
  const std::string area = dir.file("area");
  test_stored::StoredFields listed;
  listed.from = "Listed Writer";
  listed.lines = {"The listed text"};
  test_stored::StoredFields newcomer;
  newcomer.from = "Newcomer";
  newcomer.lines = {"A message satchel never showed"};
  const std::string listed_bytes = test_stored::stored_message(listed);
  const std::string new_bytes = test_stored::stored_message(newcomer);
  const std::string out = dir.file("out.pkt");

  const struct {
    const char* what;
    std::function<void()> command;
    const char* refusal;
  } cases[] = {
      {"Delete",
       [&] {
         press(VTERM_KEY_DEL);
         ASSERT_TRUE(shows("Delete?")) << term.dump();
         press(VTERM_KEY_ENTER);
       },
       "It was not deleted."},
      {"Move",
       [&] {
         term.key(test_terminal::function_key(6));
         ASSERT_TRUE(shows(" to")) << term.dump();
         term.type(out);
         press(VTERM_KEY_ENTER);
         ASSERT_TRUE(shows("Header")) << term.dump();
         press(VTERM_KEY_ENTER);
       },
       "Its message was not written."},
      {"Alt-C",
       [&] {
         term.unichar(U'c', VTERM_MOD_ALT);
         ASSERT_TRUE(shows("Attributes")) << term.dump();
         term.unichar(U'p', VTERM_MOD_ALT);
         press(VTERM_KEY_ENTER);
       },
       "Nothing was written to it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(area);
    fs::create_directory(area);
    write_file(area + "/5.msg", listed_bytes);
    open(area, "Listed Writer");
    // The viewer is where Alt-C is; it has read the listed text before the file is replaced.
    if (std::string(c.what) == "Alt-C") {
      press(VTERM_KEY_ENTER);
      ASSERT_TRUE(shows("The listed text")) << term.dump();
    }
    fs::rename(area + "/5.msg", area + "/50.msg");
    write_file(area + "/5.msg", new_bytes);
    c.command();
    // The long first line wraps in the box.
    ASSERT_TRUE(shows("5.msg' was changed by another")) << term.dump();
    EXPECT_TRUE(shows(c.refusal)) << term.dump();
    press(VTERM_KEY_ENTER);
    term.pump(200ms);
    EXPECT_EQ(new_bytes, read_file(area + "/5.msg"));
    EXPECT_EQ(listed_bytes, read_file(area + "/50.msg"));
    EXPECT_FALSE(fs::exists(out));
    term.kill_child();
    term.wait_exit();
  }
}

// A program waiting in F_SETLKW for the target while 20,000 messages are moved into it gets
// the lock on the target as it now stands, and its message joins them: nothing is lost.
TEST_F(SharedFolders, AProgramWaitingForTheTargetsLockKeepsItsMessage) {
  const PacketPlan moved = packet_of("Mover", 20000);
  const PacketPlan old_target = packet_of("Old", 2);
  const std::string source = packet("source.pkt", moved);
  const std::string target = packet("target.pkt", old_target);
  test_packets::MessageFields waiting;
  waiting.from = "Waiting Tosser";
  waiting.subject = "Appended after the lock";
  const pid_t waiter = start_lock_waiter(target, test_packets::message_bytes(waiting));
  ASSERT_GT(waiter, 0);

  open(source, "Mover 1");
  append_to(6, target, true);
  int status = -1;
  ASSERT_TRUE(term.wait_until([&] { return waitpid(waiter, &status, WNOHANG) == waiter; }, 60000ms))
      << term.dump();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  PacketPlan expected = old_target;
  expected.messages.insert(expected.messages.end(), moved.messages.begin(), moved.messages.end());
  expected.messages.push_back(waiting);
  ASSERT_TRUE(term.wait_until([&] { return read_file(target) == build_packet(expected); }, 20000ms))
      << term.dump();
  PacketPlan emptied = moved;
  emptied.messages.clear();
  EXPECT_TRUE(term.wait_until([&] { return read_file(source) == build_packet(emptied); }, 20000ms))
      << term.dump();
  leave();
}

// A program that takes no lock removes the target after satchel has written it and before
// the source is rewritten (as a tosser does with a packet it has tossed): the messages stay
// in the source, and satchel says so.
TEST_F(SharedFolders, ATargetTakenAwayBeforeTheSourceLosesTheMessagesKeepsThemThere) {
  const PacketPlan source_plan = packet_of("Mover", 3);
  const PacketPlan old_target = packet_of("Old", 2);
  const std::string source = packet("source.pkt", source_plan);
  const std::string target = packet("target.pkt", old_target);
  PacketPlan appended = old_target;
  appended.messages.push_back(source_plan.messages[0]);
  const std::string complete = build_packet(appended);

  open(source, "Mover 1");
  append_to(6, target);
  // The second program: as soon as the target holds the message it goes.
  ASSERT_TRUE(term.wait_until(
      [&] {
        if (read_file(target) != complete) return false;
        fs::remove(target);
        return true;
      },
      20000ms))
      << term.dump();
  ASSERT_TRUE(shows("The moved messages are no longer in")) << term.dump();
  EXPECT_TRUE(shows("another program took or changed it. They stay in")) << term.dump();
  EXPECT_TRUE(shows("'" + source + "'.")) << term.dump();
  press(VTERM_KEY_ENTER);
  term.pump(200ms);
  EXPECT_EQ(build_packet(source_plan), read_file(source));
  EXPECT_TRUE(shows("Mover 3")) << term.dump();
  leave();
  // The Move is over: no record of it is left for the next start.
  EXPECT_TRUE(!fs::exists(dir.file("cache/satchel")) || fs::is_empty(dir.file("cache/satchel")));
}

// A packet with mail after a stray end word is no Append target: the mail after it stays
// where the salvage finds it.
TEST_F(SharedFolders, AppendOntoADamagedPacketIsRefused) {
  PacketPlan damaged = packet_of("Old", 2);
  damaged.trailing = build_packet(packet_of("Hidden", 10)).substr(58);
  const std::string target = packet("damaged.pkt", damaged);
  const std::string before = read_file(target);
  const std::string source = packet("source.pkt", packet_of("Mover", 2));
  open(source, "Mover 1");
  append_to(6, target);
  ASSERT_TRUE(shows("is damaged.")) << term.dump();
  EXPECT_TRUE(shows("Messages can't be appended to it.")) << term.dump();
  press(VTERM_KEY_ENTER);
  term.pump(200ms);
  EXPECT_EQ(before, read_file(target));
  EXPECT_EQ(build_packet(packet_of("Mover", 2)), read_file(source));
  leave();
}

// A target reached through a symbolic link is the file the link names: the messages go into
// it, the link stays a link, and the source loses them once.
TEST_F(SharedFolders, AppendThroughASymbolicLinkWritesTheFileItNames) {
  fs::create_directory(dir.file("real"));
  const PacketPlan old_target = packet_of("Old", 2);
  const std::string real = packet("real/target.pkt", old_target);
  const std::string link = dir.file("link.pkt");
  fs::create_symlink(real, link);
  const PacketPlan source_plan = packet_of("Mover", 2);
  const std::string source = packet("source.pkt", source_plan);
  open(source, "Mover 1");
  append_to(6, link);
  PacketPlan appended = old_target;
  appended.messages.push_back(source_plan.messages[0]);
  ASSERT_TRUE(term.wait_until([&] { return read_file(real) == build_packet(appended); }, 20000ms))
      << term.dump();
  PacketPlan left = source_plan;
  left.messages.erase(left.messages.begin());
  EXPECT_TRUE(term.wait_until([&] { return read_file(source) == build_packet(left); }, 20000ms))
      << term.dump();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(real, fs::read_symlink(link).string());
  leave();
}

}  // namespace
