// A Delete killed at any moment leaves the packet either exactly as it was or exactly as it
// should become: never shorter, missing or a mix of both. An Append written into the target
// itself (its directory takes no new file) killed at any moment leaves every reader the old
// messages or the old and all the new ones. A Move killed at any moment loses no message, and
// where it left them in both files the next start says so.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "../model/packet_fixture.h"
#include "append_dialogs.h"
#include "operations/message_commands.h"
#include "operations/move_record.h"
#include "operations/packet_writer.h"
#include "operations/save_dialogs.h"
#include "other_process.h"
#include "screen/list_state.h"
#include "screen/open_file.h"

using namespace satchel;

namespace {

constexpr int kMessages = 50000;
constexpr int kRemoved = 25000;
constexpr int kRuns = 24;

// Runs `load` and then `run_write` in a child process (as `user` when given). Returns its pid once
// `load` is done and the write is about to start; the child ends by itself when the write is
// done.
pid_t start_child(const std::function<bool()>& load, const std::function<int()>& run_write,
                  std::optional<std::pair<uid_t, gid_t>> user = std::nullopt) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    if (user && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(user->second) != 0 || setuid(user->first) != 0))
      _exit(3);
    SilentPrompts silent;
    set_user_prompts(&silent);
    if (!load()) _exit(2);
    (void)!write(ready[1], "r", 1);
    _exit(run_write() == 0 ? 0 : 1);
  }
  close(ready[1]);
  char byte = 0;
  const bool started = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (!started && pid > 0) {
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

// Runs the Delete of one message in a child process.
pid_t start_delete(const std::string& path) {
  return start_child(
      [&] {
        if (read_packet(collection(), path, configured_read_options()) != 0) return false;
        message_order(collection())[kRemoved]->mark = '*';
        return true;
      },
      [&] { return remove_chosen(path); });
}

// Times an undisturbed run of `start`, then starts it kRuns times more, each killed after a
// time spread over the undisturbed one and past it (the last run is left to finish, so a
// loaded machine still shows both outcomes), calling `check` with the run number afterwards.
void kill_at_spread_moments(const std::function<pid_t()>& start,
                            const std::function<void(int run)>& check) {
  pid_t pid = start();
  ASSERT_GT(pid, 0);
  const auto begin = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(pid, &status, 0);
  const auto full = std::chrono::steady_clock::now() - begin;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  check(-1);
  for (int run = 0; run < kRuns; ++run) {
    pid = start();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(full * run / (kRuns - 4));
    if (run < kRuns - 1) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    check(run);
  }
}

TEST_F(PacketFixture, DeleteKilledAtAnyMomentLeavesTheOldOrTheNewPacket) {
  test_packets::PacketPlan plan;
  plan.messages.resize(kMessages);
  for (int i = 0; i < kMessages; ++i) {
    plan.messages[static_cast<std::size_t>(i)].subject = "Message " + std::to_string(i);
    plan.messages[static_cast<std::size_t>(i)].text = "Line one\rLine " + std::to_string(i) + "\r";
  }
  const std::string old_bytes = test_packets::build_packet(plan);
  plan.messages.erase(plan.messages.begin() + kRemoved);
  const std::string new_bytes = test_packets::build_packet(plan);
  path = dir.file("big.pkt");

  int old_seen = 0;
  int new_seen = 0;
  kill_at_spread_moments(
      [&] {
        test_files::write_file(path, old_bytes);
        return start_delete(path);
      },
      [&](int run) {
        const std::string now = test_files::read_file(path);
        if (run < 0) {
          ASSERT_EQ(new_bytes, now);
        } else if (now == old_bytes) {
          ++old_seen;
        } else {
          ASSERT_EQ(now.size(), new_bytes.size()) << "run " << run << ": neither old nor new";
          ASSERT_TRUE(now == new_bytes) << "run " << run << ": a mix of old and new";
          ++new_seen;
        }
      });
  RecordProperty("old", old_seen);
  RecordProperty("new", new_seen);
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
  // The work files of the killed runs went with the later runs that wrote there.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator()));
}

TEST_F(PacketFixture, AppendInPlaceKilledAtAnyMomentLeavesTheOldOrTheNewMessages) {
  const auto user = test_process::unprivileged_user();
  if (!user) GTEST_SKIP() << "no unprivileged user to switch to";
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
  test_packets::PacketPlan source;
  source.messages.resize(kMessages / 2);
  for (std::size_t i = 0; i < source.messages.size(); ++i) {
    source.messages[i].subject = "New " + std::to_string(i);
    source.messages[i].text = "Line one\rLine " + std::to_string(i) + "\r";
  }
  const std::string source_path = dir.file("source.pkt");
  test_files::write_file(source_path, test_packets::build_packet(source));
  test_packets::PacketPlan target;
  target.messages.resize(3);
  const std::string old_bytes = test_packets::build_packet(target);
  target.messages.insert(target.messages.end(), source.messages.begin(), source.messages.end());
  const std::string new_bytes = test_packets::build_packet(target);
  // A directory that takes no new file from the user, with a packet the user may write.
  const std::string closed = dir.file("closed");
  const std::string target_path = closed + "/target.pkt";
  std::filesystem::create_directory(closed);
  test_files::write_file(target_path, old_bytes);
  ASSERT_EQ(0, chmod(target_path.c_str(), 0666));
  ASSERT_EQ(0, chmod(closed.c_str(), 0555));

  const auto start = [&] {
    test_files::write_file(target_path, old_bytes);
    return start_child(
        [&] {
          if (read_packet(collection(), source_path, configured_read_options()) != 0) return false;
          for (Message* m : message_order(collection())) m->mark = '*';
          return true;
        },
        [&] { return write_packet_file(target_path, kExistingAppend); }, user);
  };
  int old_seen = 0;
  int new_seen = 0;
  int killed_while_writing = 0;
  kill_at_spread_moments(start, [&](int run) {
    const std::string now = test_files::read_file(target_path);
    if (run < 0) {
      ASSERT_EQ(new_bytes, now);
    } else if (now == new_bytes) {
      ++new_seen;
    } else {
      // The old bytes, end word included, stand; whatever follows it no reader takes.
      ASSERT_EQ(old_bytes, now.substr(0, old_bytes.size())) << "run " << run;
      ++old_seen;
      if (now.size() > old_bytes.size()) ++killed_while_writing;
    }
  });
  RecordProperty("old", old_seen);
  RecordProperty("killed_while_writing", killed_while_writing);
  RecordProperty("new", new_seen);
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
  EXPECT_EQ(std::vector<std::string>{"target.pkt"}, [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(closed))
      names.push_back(e.path().filename().string());
    return names;
  }());
}

TEST_F(PacketFixture, MoveKilledAtAnyMomentLosesNoMessageAndTellsWhatIsInBoth) {
  test_packets::PacketPlan source;
  source.messages.resize(kMessages);
  for (int i = 0; i < kMessages; ++i) {
    source.messages[static_cast<std::size_t>(i)].subject = "Message " + std::to_string(i);
    source.messages[static_cast<std::size_t>(i)].text = "Line one\rLine " + std::to_string(i) + "\r";
  }
  const std::string old_source = test_packets::build_packet(source);
  test_packets::PacketPlan target;
  target.messages.resize(3);
  const std::string old_target = test_packets::build_packet(target);
  // Every other message moves.
  test_packets::PacketPlan kept;
  for (int i = 0; i < kMessages; ++i)
    (i % 2 == 0 ? target : kept).messages.push_back(source.messages[static_cast<std::size_t>(i)]);
  const std::string new_target = test_packets::build_packet(target);
  const std::string new_source = test_packets::build_packet(kept);
  const std::string source_path = dir.file("source.pkt");
  const std::string target_path = dir.file("target.pkt");
  const std::string cache = dir.file("cache/");
  const std::string records = cache + "satchel/";

  const auto start = [&] {
    test_files::write_file(source_path, old_source);
    test_files::write_file(target_path, old_target);
    return start_child(
        [&] {
          setenv("XDG_CACHE_HOME", cache.c_str(), 1);
          if (read_packet(collection(), source_path, configured_read_options()) != 0) return false;
          const MessageOrder order = message_order(collection());
          for (std::size_t i = 0; i < order.size(); i += 2) order[i]->mark = '*';
          refresh_list_rows();
          list_state().current_message = order[0];
          return true;
        },
        [&] {
          AppendDialogs dialogs(target_path);
          set_save_dialogs(&dialogs);
          return move_messages(source_path);
        });
  };
  int before = 0;
  int both = 0;
  int after = 0;
  kill_at_spread_moments(start, [&](int run) {
    const std::string now_source = test_files::read_file(source_path);
    const std::string now_target = test_files::read_file(target_path);
    const bool moved = now_target == new_target;
    // Old messages and end word first; bytes after it no reader takes.
    ASSERT_TRUE(moved || now_target.compare(0, old_target.size(), old_target) == 0)
        << "run " << run << ": the target is neither old nor new";
    ASSERT_TRUE(now_source == old_source || now_source == new_source) << "run " << run;
    ASSERT_TRUE(moved || now_source == old_source) << "run " << run << ": messages lost";
    prompts.errors.clear();
    report_cut_short_moves(records);
    if (moved && now_source == old_source) {
      ++both;
      ASSERT_EQ(1u, prompts.errors.size()) << "run " << run << ": messages in both, untold";
      EXPECT_EQ(0u, prompts.errors[0].find("A Move was cut short: 25000 messages may now be "
                                           "in both\n'" + source_path + "'\nand '" +
                                           target_path + "'."))
          << prompts.errors[0];
    } else {
      (moved ? after : before) += 1;
    }
    std::filesystem::remove_all(records);
  });
  RecordProperty("before", before);
  RecordProperty("both", both);
  RecordProperty("after", after);
  EXPECT_GT(both, 0);
  EXPECT_GT(after, 0);
}

}  // namespace
