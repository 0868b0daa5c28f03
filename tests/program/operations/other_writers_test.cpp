// Writing beside other writers: targets another program holds, files changed under a reader,
// new names taken meanwhile, work files of killed runs, write-protected targets and
// directories (as an unprivileged user), sorted lists, directory targets and what errors say.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../model/packet_fixture.h"
#include "model/message_sort.h"
#include "operations/message_commands.h"
#include "operations/move_record.h"
#include "operations/msg_target.h"
#include "operations/packet_writer.h"
#include "operations/save_dialogs.h"
#include "operations/target_paths.h"
#include "operations/text_target.h"
#include "other_process.h"
#include "screen/open_file.h"

using namespace satchel;
using test_files::read_file;
using test_files::write_file;
using test_packets::build_packet;
using test_packets::PacketPlan;
using test_process::LockHolder;

namespace {

// These tests run the writers against files that something else holds, changes or protects, and
// check the return code, the recorded errors, the bytes left behind and often the directory
// listing. A test loads a packet, marks messages in the loaded list, arranges the disturbance and
// then calls a writer. Marks belong to loaded messages, so `mark` has to follow `load`. Where
// `prompts.errors` is compared, it is cleared first, since errors pile up there. `plan` stays
// separate from the loaded list, so a test can edit it into the expected result.
class OtherWritersTest : public PacketFixture {
 protected:
  // Each message gets its own subject and text, so a byte comparison shows which messages were
  // written and in what order.
  void SetUp() override {
    PacketFixture::SetUp();
    plan.messages.resize(3);
    for (int i = 0; i < 3; ++i) {
      plan.messages[static_cast<std::size_t>(i)].subject = "S" + std::to_string(i);
      plan.messages[static_cast<std::size_t>(i)].text = "Text " + std::to_string(i) + "\r";
    }
  }
  // Indexes count in the order `messages()` gives, which is the view and not the file order after
  // a sort. They are not checked against the size, and marks set earlier stay set.
  void mark(std::initializer_list<int> indexes) {
    auto list = messages();
    for (int i : indexes) list[static_cast<std::size_t>(i)]->mark = '*';
  }
  // The names in a directory, sorted.
  static std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order. Sorting compares characters, not numbers:
    // "15.msg" comes before "3.msg", and a name starting with a dot comes before letters.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Joins the errors with a "|" after each one and empties the list, so the next call returns only
  // what was recorded since.
  std::string recorded_errors() {
    std::string text;
    for (const std::string& error : prompts.errors) text += error + "|";
    prompts.errors.clear();
    return text;
  }

  PacketPlan plan;
};

// A packet of its own for targets: two messages no source holds.
std::string other_packet() {
  PacketPlan other;
  other.messages.resize(2);
  other.messages[0].subject = "Old 1";
  other.messages[1].subject = "Old 2";
  return build_packet(other);
}

// Either kind of lock, even a read lock, is enough to refuse both appending and overwriting. The
// refusal has to come before the target is touched, so its bytes are compared too.
TEST_F(OtherWritersTest, TargetsAnotherProgramHoldsAreRefused) {
  ASSERT_EQ(0, load(plan));
  mark({0});
  const std::string target = dir.file("held.pkt");
  const struct {
    const char* what;
    short lock;
    bool text;
    int answer;
  } cases[] = {
      {"packet append, write lock", F_WRLCK, false, kExistingAppend},
      {"packet overwrite, read lock", F_RDLCK, false, kExistingOverwrite},
      {"text append, read lock", F_RDLCK, true, kExistingAppend},
      {"text overwrite, write lock", F_WRLCK, true, kExistingOverwrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = other_packet();
    write_file(target, bytes);
    // The target is written before the lock is taken, and the holder lives for one pass only, so
    // the next pass can prepare the file again.
    LockHolder holder(target, c.lock);
    ASSERT_TRUE(holder.holding());
    prompts.errors.clear();
    EXPECT_EQ(110,
              c.text ? write_text_target(target, c.answer) : write_packet_file(target, c.answer));
    EXPECT_EQ(std::vector<std::string>{"Can't open file '" + target +
                                       "':\nit is in use by another program."},
              prompts.errors);
    EXPECT_EQ(bytes, read_file(target));
  }
  // None of the refused writes may leave a work file beside the target.
  EXPECT_EQ((std::vector<std::string>{"held.pkt", "test.pkt"}), names_in(dir.path()));
}

TEST_F(OtherWritersTest, APacketAnotherProgramHoldsIsOnlyRead) {
  const std::string bytes = build_packet(plan);
  for (short lock : {F_WRLCK, F_RDLCK}) {
    SCOPED_TRACE(lock == F_WRLCK ? "write lock" : "read lock");
    write_file(dir.file("test.pkt"), bytes);
    LockHolder holder(dir.file("test.pkt"), lock);
    ASSERT_TRUE(holder.holding());
    ASSERT_EQ(0, load(bytes));
    EXPECT_TRUE(collection().read_only);
    EXPECT_TRUE(collection().held_by_other);
    EXPECT_EQ(3u, collection().message_count);
    mark({0});
    prompts.errors.clear();
    EXPECT_EQ(1, remove_chosen(path));
    EXPECT_EQ(std::vector<std::string>{"File '" + path +
                                       "'\nis in use by another program.\n"
                                       "Messages can't be moved or deleted."},
              prompts.errors);
    EXPECT_EQ(bytes, read_file(path));
    close_message_file(collection());
    reset_file_state();
  }
  // Let go, it opens for writing again.
  ASSERT_EQ(0, read_packet(collection(), path, configured_read_options()));
  EXPECT_FALSE(collection().read_only);
}

// The path is checked to still name the file that was read, as it was read, before the
// packet is written again; writes of this program in place (header, attributes) count as
// no change.
TEST_F(OtherWritersTest, AFileChangedSinceItWasReadIsNotWrittenOver) {
  ASSERT_EQ(0, load(plan));
  collection().header.set_word(packet_field::kDestNode, 77);
  collection().header_changed = true;
  ASSERT_EQ(0, write_packet_header(collection(), path));
  mark({0});
  ASSERT_EQ(0, remove_chosen(path));
  close_message_file(collection());
  reset_file_state();

  const std::string changed_error =
      "File '" + path + "' was changed by another program.\nNothing was written to it.";
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"another file renamed over it",
       [&] {
         write_file(dir.file("other.pkt"), other_packet());
         ASSERT_EQ(0, rename(dir.file("other.pkt").c_str(), path.c_str()));
       }},
      {"written in place without a lock",
       [&] { std::ofstream(path, std::ios::binary | std::ios::app) << "more"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, load(plan));
    mark({0});
    c.change();
    const std::string changed = read_file(path);
    prompts.errors.clear();
    EXPECT_EQ(1, remove_chosen(path));
    collection().header_changed = true;
    EXPECT_EQ(29, write_packet_header(collection(), path));
    EXPECT_EQ((std::vector<std::string>{changed_error, changed_error}), prompts.errors);
    EXPECT_EQ(changed, read_file(path));
    close_message_file(collection());
    reset_file_state();
  }
}

// A target that did not exist when it was chosen is never put over a file that took its
// name meanwhile; every error names the user's target and the system's reason.
TEST_F(OtherWritersTest, NewTargetsAndTheirErrors) {
  ASSERT_EQ(0, load(plan));
  mark({0});
  const std::string taken = dir.file("taken.pkt");
  const std::string missing = dir.file("nodir/x.pkt");
  std::string stored = dir.file("nodir/1.msg");
  const struct {
    const char* what;
    std::string target;
    std::function<int()> write;
    // These are the system's texts for EEXIST and ENOENT.
    const char* reason;
  } cases[] = {
      {"packet, name taken", taken, [&] { return write_packet_file(taken, kExistingNone); },
       "File exists"},
      {"text, name taken", taken, [&] { return write_text_target(taken, kExistingNone); },
       "File exists"},
      {"packet, no directory", missing, [&] { return write_packet_file(missing, kExistingNone); },
       "No such file or directory"},
      {"text, no directory", missing, [&] { return write_text_target(missing, kExistingNone); },
       "No such file or directory"},
      {"stored, no directory", stored, [&] { return write_msg_target(stored, " Copy "); },
       "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file already stands there while the writer is told `kExistingNone`, which has the same
    // effect as a name taken between the choice and the write.
    write_file(taken, "taken");
    prompts.errors.clear();
    EXPECT_EQ(110, c.write());
    EXPECT_EQ(std::vector<std::string>{"Can't create file '" + c.target + "':\n" + c.reason},
              prompts.errors);
    EXPECT_EQ("taken", read_file(taken));
  }
  EXPECT_EQ((std::vector<std::string>{"taken.pkt", "test.pkt"}), names_in(dir.path()));
}

// Both leftovers have the same kind of name; the lock is what tells a work file in use from an
// abandoned one.
TEST_F(OtherWritersTest, WorkFilesOfKilledRunsGoUnlessHeld) {
  ASSERT_EQ(0, load(plan));
  mark({0});
  const std::string stale = dir.file(".satchel-work-AbC123");
  const std::string busy = dir.file(".satchel-work-XyZ789");
  write_file(stale, std::string(100000, 'x'));
  write_file(busy, "being written");
  LockHolder holder(busy, F_WRLCK);
  ASSERT_TRUE(holder.holding());
  // Writing any new target in the directory is what clears the abandoned file away.
  ASSERT_EQ(0, write_packet_file(dir.file("new.pkt"), kExistingNone));
  EXPECT_EQ((std::vector<std::string>{".satchel-work-XyZ789", "new.pkt", "test.pkt"}),
            names_in(dir.path()));
}

// Sorting is a view: a Delete in a sorted list keeps the file order of the others.
TEST_F(OtherWritersTest, DeleteInASortedListKeepsTheFileOrder) {
  const char* areas[] = {"C", "A", "D", "B", "A", "C", "B", "D"};
  plan.messages.resize(8);
  for (std::size_t i = 0; i < 8; ++i) {
    plan.messages[i].subject = "S" + std::to_string(i);
    plan.messages[i].text = std::string("AREA:") + areas[i] + "\rText\r";
  }
  live_config().sort_enabled = 1;
  ASSERT_EQ(0, load(plan));
  ASSERT_EQ(0, sort_messages(collection(), SortChoice::kArea, WGETCODEPAGE()));
  ASSERT_NE(std::vector<Message*>(collection().file_order.begin(), collection().file_order.end()),
            messages());
  for (Message* m : messages())
    if (std::string(m->subject) == "S0") m->mark = '*';
  ASSERT_EQ(0, remove_chosen(path));
  plan.messages.erase(plan.messages.begin());
  EXPECT_EQ(build_packet(plan), read_file(path));
}

// The highest number is 11, taken from "11.MSG", so the extension's case doesn't matter and
// "99.txt" doesn't count. Two marked messages written twice give 12 and 13, then 14 and 15.
TEST_F(OtherWritersTest, ADirectoryAsStoredTargetTakesTheNumbersAfterTheHighest) {
  ASSERT_EQ(0, load(plan));
  mark({0, 2});
  const std::string area = dir.file("area");
  std::filesystem::create_directory(area);
  write_file(area + "/3.msg", "three");
  write_file(area + "/11.MSG", "eleven");
  write_file(area + "/99.txt", "no message");
  for (const std::string& typed : {area + "/", area}) {
    std::string target = typed;
    ASSERT_TRUE(add_kind_extension(target, kTargetStored));  // a directory gets no ".msg"
    EXPECT_EQ(typed, target);
    ASSERT_EQ(0, write_msg_target(target, " Copy "));
  }
  EXPECT_EQ((std::vector<std::string>{"11.MSG", "12.msg", "13.msg", "14.msg", "15.msg", "3.msg",
                                      "99.txt"}),
            names_in(area));
  // 13 is the second marked message of the first pass, which is message 2.
  EXPECT_NE(std::string::npos, read_file(area + "/13.msg").find("Text 2\r"));
}

TEST_F(OtherWritersTest, ARewriteKeepsModeAndOwner) {
  // Giving a file to another owner takes root, so without it only the modes are checked.
  const bool root = geteuid() == 0;
  ASSERT_EQ(0, load(plan));
  const std::string target = dir.file("target.pkt");
  write_file(target, other_packet());
  // The two modes differ, so one file's mode ending up on the other would show. Changing mode and
  // owner after the load does not count as a change by another program: the Delete below still
  // succeeds.
  ASSERT_EQ(0, chmod(path.c_str(), 0640));
  ASSERT_EQ(0, chmod(target.c_str(), 0604));
  if (root) {
    ASSERT_EQ(0, chown(path.c_str(), 1234, 1235));
    ASSERT_EQ(0, chown(target.c_str(), 1236, 1237));
  }
  mark({1});
  ASSERT_EQ(0, write_packet_file(target, kExistingOverwrite));
  ASSERT_EQ(0, write_packet_file(target, kExistingAppend));
  ASSERT_EQ(0, remove_chosen(path));
  struct stat info {};
  ASSERT_EQ(0, stat(path.c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 07777);
  if (root) {
    EXPECT_EQ(1234u, info.st_uid);
    EXPECT_EQ(1235u, info.st_gid);
  }
  ASSERT_EQ(0, stat(target.c_str(), &info));
  EXPECT_EQ(0604u, info.st_mode & 07777);
  if (root) {
    EXPECT_EQ(1236u, info.st_uid);
    EXPECT_EQ(1237u, info.st_gid);
  }
}

// As an unprivileged user: a write-protected target is refused; a writable one in a
// directory that takes no new file is appended to in place (the same file, its mode kept),
// and a failure there cuts it back to what it was.
TEST_F(OtherWritersTest, WriteProtectedTargetsAndDirectories) {
  if (!test_process::unprivileged_user()) GTEST_SKIP() << "no unprivileged user to switch to";
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
  plan.messages[2].text = std::string(30000, 'y') + "\r";
  ASSERT_EQ(0, load(plan));
  const std::string open_dir = dir.file("open");
  const std::string closed_dir = dir.file("closed");
  std::filesystem::create_directory(open_dir);
  std::filesystem::create_directory(closed_dir);
  const std::string protected_target = open_dir + "/protected.pkt";
  const std::string packet = closed_dir + "/in-place.pkt";
  const std::string text = closed_dir + "/in-place.txt";
  const std::string big = closed_dir + "/big.pkt";
  // Another user's writable packet in a sticky directory: it cannot be replaced, only written.
  const std::string sticky_dir = dir.file("sticky");
  std::filesystem::create_directory(sticky_dir);
  const std::string sticky = sticky_dir + "/other-users.pkt";
  write_file(sticky, other_packet());
  ASSERT_EQ(0, chmod(sticky.c_str(), 0666));
  ASSERT_EQ(0, chmod(sticky_dir.c_str(), 01777));
  PacketPlan big_plan;
  big_plan.messages.resize(20);
  for (auto& m : big_plan.messages) m.text = std::string(5000, 'b') + "\r";
  write_file(protected_target, other_packet());
  write_file(packet, other_packet());
  write_file(text, "old text\r\n");
  write_file(big, build_packet(big_plan));
  ASSERT_EQ(0, chmod(protected_target.c_str(), 0444));
  for (const std::string& file : {packet, text, big}) ASSERT_EQ(0, chmod(file.c_str(), 0666));
  ASSERT_EQ(0, chmod(open_dir.c_str(), 0777));
  ASSERT_EQ(0, chmod(closed_dir.c_str(), 0555));
  struct stat before {};
  ASSERT_EQ(0, stat(packet.c_str(), &before));

  const auto run = test_process::run_unprivileged([&](std::string& out) {
    auto step = [&](int result) { out += std::to_string(result) + " " + recorded_errors() + "\n"; };
    for (Message* m : messages()) m->mark = '*';
    messages()[2]->mark = ' ';
    step(write_packet_file(protected_target, kExistingAppend));
    step(write_packet_file(protected_target, kExistingOverwrite));
    step(write_packet_file(packet, kExistingAppend));
    step(write_text_target(text, kExistingAppend));
    step(write_packet_file(sticky, kExistingAppend));
    // The big message does not fit under the file size limit: the append fails half-way.
    for (Message* m : messages()) m->mark = m == messages()[2] ? '*' : ' ';
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(std::filesystem::file_size(big) + 10000), RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    step(write_packet_file(big, kExistingAppend));
    return 0;
  });
  const std::string denied =
      "110 Can't open file '" + protected_target + "':\nPermission denied|\n";
  EXPECT_EQ(0, run.code);
  EXPECT_EQ(denied + denied + "0 \n0 \n0 \n29 Error write to file '" + big + "':\nFile too large|\n",
            run.text);

  EXPECT_EQ(other_packet(), read_file(protected_target));
  PacketPlan appended;
  appended.messages.resize(2);
  appended.messages[0].subject = "Old 1";
  appended.messages[1].subject = "Old 2";
  appended.messages.push_back(plan.messages[0]);
  appended.messages.push_back(plan.messages[1]);
  EXPECT_EQ(build_packet(appended), read_file(packet));
  EXPECT_EQ(build_packet(appended), read_file(sticky));
  struct stat after {};
  ASSERT_EQ(0, stat(packet.c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(0666u, after.st_mode & 07777);
  mark({0, 1});
  ASSERT_EQ(0, write_text_target(dir.file("fresh.txt"), kExistingNone));
  EXPECT_EQ("old text\r\n" + read_file(dir.file("fresh.txt")), read_file(text));
  EXPECT_EQ(build_packet(big_plan), read_file(big));
  EXPECT_EQ((std::vector<std::string>{"big.pkt", "in-place.pkt", "in-place.txt"}),
            names_in(closed_dir));
}

// Links: a symbolic link is written through (the link stays, the file it names is the
// target); a file with other names (hard links) is appended to in place, so every name shows
// the new messages, and is not overwritten, which would leave the other names the old file.
TEST_F(OtherWritersTest, LinkedTargetsKeepTheirLinks) {
  ASSERT_EQ(0, load(plan));
  mark({0});
  std::filesystem::create_directory(dir.file("real"));
  const std::string real = dir.file("real/target.pkt");
  const std::string symbolic = dir.file("symbolic.pkt");
  const std::string hard = dir.file("hard.pkt");
  PacketPlan appended;
  appended.messages.resize(2);
  appended.messages[0].subject = "Old 1";
  appended.messages[1].subject = "Old 2";
  appended.messages.push_back(plan.messages[0]);
  PacketPlan overwritten;
  overwritten.messages.push_back(plan.messages[0]);

  // A new packet's header is dated now: the messages after it are compared.
  const auto body = [](const std::string& packet) { return packet.substr(58); };
  write_file(real, other_packet());
  std::filesystem::create_symlink(real, symbolic);
  ASSERT_EQ(0, write_packet_file(symbolic, kExistingOverwrite));
  EXPECT_EQ(body(build_packet(overwritten)), body(read_file(real)));
  ASSERT_EQ(0, write_packet_file(symbolic, kExistingAppend));
  overwritten.messages.push_back(plan.messages[0]);
  EXPECT_EQ(body(build_packet(overwritten)), body(read_file(real)));
  EXPECT_TRUE(std::filesystem::is_symlink(symbolic));

  write_file(real, other_packet());
  ASSERT_EQ(0, link(real.c_str(), hard.c_str()));
  ASSERT_EQ(0, write_packet_file(hard, kExistingAppend));
  EXPECT_EQ(build_packet(appended), read_file(real));
  prompts.errors.clear();
  for (int kind : {kTargetPacket, kTargetText}) {
    EXPECT_EQ(1, kind == kTargetPacket ? write_packet_file(hard, kExistingOverwrite)
                                       : write_text_target(hard, kExistingOverwrite));
  }
  const std::string refusal = "File '" + hard +
                              "' has 2 names (hard links).\nOverwrite would leave the others "
                              "the old file.";
  EXPECT_EQ((std::vector<std::string>{refusal, refusal}), prompts.errors);
  EXPECT_EQ(build_packet(appended), read_file(hard));
  EXPECT_TRUE(std::filesystem::equivalent(real, hard));
}

// The open packet reached through a symbolic link is rewritten where the link points; one
// with other names is not rewritten at all, as its other names would keep every message.
TEST_F(OtherWritersTest, ALinkedSourceIsNeverDuplicated) {
  std::filesystem::create_directory(dir.file("real"));
  const std::string real = dir.file("real/source.pkt");
  const std::string symbolic = dir.file("symbolic.pkt");
  write_file(real, build_packet(plan));
  std::filesystem::create_symlink(real, symbolic);
  ASSERT_EQ(0, read_packet(collection(), symbolic, configured_read_options()));
  mark({1});
  ASSERT_EQ(0, remove_chosen(symbolic));
  PacketPlan left = plan;
  left.messages.erase(left.messages.begin() + 1);
  EXPECT_EQ(build_packet(left), read_file(real));
  EXPECT_TRUE(std::filesystem::is_symlink(symbolic));
  close_message_file(collection());
  reset_file_state();

  const std::string hard = dir.file("hard.pkt");
  ASSERT_EQ(0, link(real.c_str(), hard.c_str()));
  ASSERT_EQ(0, read_packet(collection(), hard, configured_read_options()));
  mark({0});
  prompts.errors.clear();
  EXPECT_EQ(1, remove_chosen(hard));
  EXPECT_EQ(std::vector<std::string>{"Packet '" + hard + "' has 2 names (hard links).\n"
                                     "Messages can't be moved or deleted."},
            prompts.errors);
  EXPECT_EQ(build_packet(left), read_file(real));
}

// A record no running satchel holds is a Move cut short: told once, and kept as a list for
// the user; one its satchel still holds is left alone.
TEST_F(OtherWritersTest, ACutShortMoveIsToldAtTheNextStart) {
  ASSERT_EQ(0, load(plan));
  mark({0, 2});
  const std::string folder = dir.file("cache/");
  const std::string target = dir.file("target.pkt");
  MoveRecord running;
  running.begin(folder, path, target);
  // A satchel killed during its Move: its record stays, unlocked.
  const pid_t killed = fork();
  if (killed == 0) {
    auto* record = new MoveRecord;
    record->begin(folder, path, target);
    _exit(0);
  }
  ASSERT_GT(killed, 0);
  waitpid(killed, nullptr, 0);
  ASSERT_EQ(2u, names_in(folder).size());

  prompts.errors.clear();
  report_cut_short_moves(folder);
  ASSERT_EQ(1u, prompts.errors.size());
  const std::vector<std::string> names = names_in(folder);
  ASSERT_EQ(2u, names.size());
  const std::string list = names[0].find(".txt") != std::string::npos ? names[0] : names[1];
  EXPECT_EQ("A Move was cut short: 2 messages may now be in both\n'" + path + "'\nand '" +
                target + "'.\nThe list: '" + folder + list + "'",
            prompts.errors[0]);
  const std::string text = read_file(folder + list);
  EXPECT_NE(std::string::npos, text.find("      1  Sysop"));
  EXPECT_NE(std::string::npos, text.find("      3  Sysop"));
  EXPECT_EQ(std::string::npos, text.find("S1"));
  prompts.errors.clear();
  report_cut_short_moves(folder);  // told once; the running one is not cut short
  EXPECT_TRUE(prompts.errors.empty());
  running.finish();
  EXPECT_EQ(std::vector<std::string>{list}, names_in(folder));
}

}  // namespace
