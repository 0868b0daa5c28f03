// A Delete killed at any moment leaves the packet either exactly as it was or exactly as it
// should become: never shorter, missing or a mix of both.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "../model/packet_fixture.h"
#include "operations/message_commands.h"

using namespace satchel;

namespace {

constexpr int kMessages = 50000;
constexpr int kRemoved = 25000;
constexpr int kRuns = 24;

// Runs the Delete of one message in a child process. Returns its pid once the packet is read
// and the rewrite is about to start; the child ends by itself when the rewrite is done.
pid_t start_delete(const std::string& path) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    SilentPrompts silent;
    set_user_prompts(&silent);
    if (read_packet(path) != 0) _exit(2);
    message_order()[kRemoved]->mark = '*';
    (void)!write(ready[1], "r", 1);
    _exit(remove_chosen(path) == 0 ? 0 : 1);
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

  // How long an undisturbed rewrite takes, to spread the kills over it.
  test_files::write_file(path, old_bytes);
  pid_t pid = start_delete(path);
  ASSERT_GT(pid, 0);
  const auto begin = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(pid, &status, 0);
  const auto full = std::chrono::steady_clock::now() - begin;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(new_bytes, test_files::read_file(path));

  int old_seen = 0;
  int new_seen = 0;
  for (int run = 0; run < kRuns; ++run) {
    test_files::write_file(path, old_bytes);
    pid = start_delete(path);
    ASSERT_GT(pid, 0);
    // The kills spread over the undisturbed time and past it; the last run is left to finish,
    // so a loaded machine still shows both outcomes.
    std::this_thread::sleep_for(full * run / (kRuns - 4));
    if (run < kRuns - 1) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string now = test_files::read_file(path);
    if (now == old_bytes) {
      ++old_seen;
    } else {
      ASSERT_EQ(now.size(), new_bytes.size()) << "run " << run << ": neither old nor new";
      ASSERT_TRUE(now == new_bytes) << "run " << run << ": a mix of old and new";
      ++new_seen;
    }
  }
  RecordProperty("old", old_seen);
  RecordProperty("new", new_seen);
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
}

}  // namespace
