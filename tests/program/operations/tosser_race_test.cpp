// A Move into a packet that crashmail tosses at the same moment: crashmail reads the packet
// without a lock and deletes it once tossed. Started at moments spread over the Move, every
// moved message must end up somewhere: tossed into the area, in a packet left in the inbound,
// or still in the source.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "../model/packet_fixture.h"
#include "append_dialogs.h"
#include "operations/message_commands.h"
#include "operations/save_dialogs.h"
#include "screen/list_state.h"
#include "screen/open_file.h"

namespace satchel {
namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 20;
constexpr int kMoved = 300;

class MoveIntoTossedPacket : public PacketFixture {
 protected:
  void SetUp() override {
    PacketFixture::SetUp();
    if (std::system("command -v crashmail >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "crashmail (Debian package crashmail) is not installed";
  }
};

// Echomail of area TEST from 21:1/2 to 21:1/1, as crashmail at 21:1/1 takes it.
test_packets::PacketPlan echomail(const std::string& prefix, int count) {
  test_packets::PacketPlan plan;
  plan.header.orig_zone = plan.header.dest_zone = 21;
  plan.header.orig_net = plan.header.dest_net = 1;
  plan.header.orig_node = 2;
  plan.header.dest_node = 1;
  for (int i = 0; i < count; ++i) {
    test_packets::MessageFields m;
    m.orig_net = m.dest_net = 1;
    m.orig_node = 2;
    m.dest_node = 1;
    m.subject = prefix + std::to_string(i);
    m.text = "AREA:TEST\rText of " + m.subject + "\r";
    plan.messages.push_back(m);
  }
  return plan;
}

// Runs the Move of every message of `source` onto `target` in a child process; its pid.
pid_t start_move(const std::string& source, const std::string& target, const std::string& cache) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  SilentPrompts silent;
  set_user_prompts(&silent);
  AppendDialogs dialogs(target);
  set_save_dialogs(&dialogs);
  if (read_packet(collection(), source, configured_read_options()) != 0) _exit(2);
  for (Message* m : message_order(collection())) m->mark = '*';
  refresh_list_rows();
  list_state().current_message = collection().head;
  _exit(move_messages(source) == 0 ? 0 : 1);
}

// The subjects of the messages in the .msg files of `directory`.
void add_stored_subjects(const std::string& directory, std::set<std::string>& subjects) {
  if (!fs::exists(directory)) return;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string bytes = test_files::read_file(entry.path().string());
    if (bytes.size() >= 144) subjects.insert(std::string(bytes.c_str() + 72, strnlen(bytes.c_str() + 72, 72)));
  }
}

// The subjects of the messages in the packet at `path` (none when it is gone).
void add_packet_subjects(const std::string& path, std::set<std::string>& subjects) {
  reset_file_state();
  SilentPrompts silent;
  UserPrompts* previous = set_user_prompts(&silent);
  if (fs::exists(path) && read_packet(collection(), path, configured_read_options()) == 0)
    for (const Message* m : message_order(collection())) subjects.insert(std::string(m->subject));
  close_message_file(collection());
  reset_file_state();
  set_user_prompts(previous);
}

TEST_F(MoveIntoTossedPacket, CrashmailTossingTheTargetLosesNoMovedMessage) {
  const std::string source = dir.file("source.pkt");
  const std::string inbound = dir.file("in");
  const std::string target = inbound + "/0000beef.pkt";
  // An undisturbed Move tells how long one takes; crashmail starts at moments spread over it.
  std::chrono::steady_clock::duration full{};
  int lost = 0;
  int kept_in_source = 0;
  int tossed_with_the_target = 0;
  int in_both = 0;  // runs whose moved messages were tossed and kept in the source too
  for (int run = -1; run < kRuns; ++run) {
    for (const char* sub : {"in", "out", "tmp", "netmail", "echo", "bad"}) {
      fs::remove_all(dir.file(sub));
      fs::create_directory(dir.file(sub));
    }
    const std::string prefix = "Run " + std::to_string(run) + " moved ";
    test_files::write_file(source, test_packets::build_packet(echomail(prefix, kMoved)));
    test_files::write_file(target, test_packets::build_packet(echomail("Waiting ", 3)));
    const auto begin = std::chrono::steady_clock::now();
    const pid_t mover = start_move(source, target, dir.file("cache"));
    ASSERT_GT(mover, 0);
    if (run >= 0) {
      std::this_thread::sleep_for(full * run / kRuns);
      ASSERT_EQ(0, run_crashmail(dir.path(), {"21:1/1", "21:1/2", "", "TEST"}, "TOSS"));
    }
    int status = 0;
    waitpid(mover, &status, 0);
    if (run < 0) {
      full = std::chrono::steady_clock::now() - begin;
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    std::set<std::string> found;
    add_stored_subjects(dir.file("echo"), found);
    add_stored_subjects(dir.file("bad"), found);
    for (const auto& entry : fs::directory_iterator(inbound))
      add_packet_subjects(entry.path().string(), found);
    std::set<std::string> in_source;
    add_packet_subjects(source, in_source);
    int tossed = 0;
    for (int i = 0; i < kMoved; ++i) {
      const std::string subject = prefix + std::to_string(i);
      const bool elsewhere = found.count(subject) != 0;
      if (!elsewhere && in_source.count(subject) == 0) ++lost;
      tossed += elsewhere ? 1 : 0;
    }
    if (run < 0) continue;
    if (in_source.size() == static_cast<std::size_t>(kMoved)) ++kept_in_source;
    if (tossed == kMoved && in_source.empty()) ++tossed_with_the_target;
    if (tossed > 0 && !in_source.empty()) ++in_both;
  }
  RecordProperty("runs", kRuns);
  RecordProperty("lost", lost);
  RecordProperty("kept_in_source", kept_in_source);
  RecordProperty("tossed_with_the_target", tossed_with_the_target);
  RecordProperty("in_both", in_both);
  EXPECT_EQ(0, lost) << "moved messages lost over " << kRuns << " runs";
}

}  // namespace
}  // namespace satchel
