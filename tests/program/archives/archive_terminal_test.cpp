// The archive browser as a user meets it: the real satchel in a pseudo-terminal over bundles
// made by the real archivers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "clean_exit.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "startup/config.h"
#include "temp_dir.h"

namespace {

using test_terminal::function_key;
using test_terminal::PtyTerminal;

constexpr int kHeaderRow = 1;
constexpr int kColumnsRow = 3;
constexpr int kFirstRow = 4;
constexpr int kStatusRow = 22;
const char kHeading[] = "   Original     Packet  Ratio   Date      Time    Name";

// Runs a shell command in `directory`; its exit status.
int run_in(const std::string& directory, const std::string& command) {
  const std::string line = "cd '" + directory + "' && TZ=UTC " + command + " >/dev/null 2>&1";
  return std::system(line.c_str());
}

// 5 March 2001, 14:07:08 UTC: an even second, as archives keep DOS times.
void set_fixed_time(const std::string& path) {
  const timespec times[2] = {{983801228, 0}, {983801228, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

[[maybe_unused]] bool exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// A packet with one message whose subject names it.
std::string packet_with(const std::string& subject) {
  test_packets::PacketPlan plan;
  plan.messages.resize(1);
  plan.messages[0].subject = subject;
  return test_packets::build_packet(plan);
}

class ArchiveTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(dir.file("src").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("out").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("home").c_str(), 0755), 0);
  }

  // Writes `files` (name, bytes) into src/ with the fixed time and packs them with `command`
  // run in src/ (the archive is made in the test directory).
  void pack(const std::vector<std::pair<std::string, std::string>>& files,
            const std::string& command) {
    for (const auto& [name, bytes] : files) {
      test_files::write_file(dir.file("src/" + name), bytes);
      set_fixed_time(dir.file("src/" + name));
    }
    ASSERT_EQ(run_in(dir.file("src"), command), 0) << command;
  }

  // The configuration the child reads: the defaults with internal unzip as asked.
  std::string config(bool internal_unzip) {
    satchel::Config saved;
    satchel::copy_config(saved, satchel::live_config());
    satchel::live_config().internal_unzip = internal_unzip ? 1 : 0;
    const std::string path = dir.file("satchel.cfg");
    EXPECT_EQ(satchel::write_config(path), 0);
    satchel::copy_config(satchel::live_config(), saved);
    return path;
  }

  void start(const std::string& archive, bool internal_unzip = true,
             const std::vector<std::string>& env = {}) {
    std::vector<std::string> environment = {"TZ=UTC", "HOME=" + dir.file("home")};
    environment.insert(environment.end(), env.begin(), env.end());
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ASSERT_TRUE(
        term.start("satchel", {dir.file(archive), "-c" + config(internal_unzip)}, environment));
  }

  bool row_is(int row, const std::string& text) {
    return term.wait_until([&] { return term.row_text(row) == text; }, std::chrono::seconds(20));
  }
  bool shows(const std::string& text) { return term.wait_for_text(text, std::chrono::seconds(20)); }
  void press(VTermKey key, int times = 1) {
    for (int i = 0; i < times; ++i) term.key(key);
  }
  void f(int n) { term.key(function_key(n)); }

  test_files::TempDir dir;
  PtyTerminal term;
};

// A row as the archive list shows it for a file of the fixed time.
std::string entry_row(const std::string& original, const std::string& packed, int ratio,
                      const std::string& name) {
  char row[128];
  std::snprintf(row, sizeof row, "%11s %10s  %3d%%  05-03-01  14:07:08  %s", original.c_str(),
                packed.c_str(), ratio, name.c_str());
  return row;
}

TEST_F(ArchiveTerminal, ZipBundleListsViewsAPacketAndComesBack) {
  const std::string notes(2000, 'n');
  pack({{"0000fff0.pkt", packet_with("Inside the bundle")}, {"notes.txt", notes}},
       "zip -q ../bundle.zip 0000fff0.pkt && zip -q -0 ../bundle.zip notes.txt");
  // No archiver can be found: internal unzip must do the viewing alone.
  start("bundle.zip", true, {"PATH=" + dir.file("home")});
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  EXPECT_EQ(term.row_text(kHeaderRow), " ZIP: " + dir.file("bundle.zip"));
  EXPECT_EQ(term.row_text(kFirstRow + 1), entry_row("2.000", "2.000", 0, "notes.txt"));
  EXPECT_EQ(term.row_text(kFirstRow).substr(30), "05-03-01  14:07:08  0000fff0.pkt");
  EXPECT_EQ(term.row_text(kStatusRow), " 0000fff0.pkt");

  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("Inside the bundle")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  EXPECT_EQ(term.row_text(kHeaderRow), " ZIP: " + dir.file("bundle.zip"));
  // The viewed copy went with its private directory.
  EXPECT_TRUE(term.wait_until([&] {
    return std::system(
               ("test -z \"$(ls -A '" + dir.file("home/.cache/satchel") + "')\"").c_str()) == 0;
  }));
  f(10);
  test_terminal::expect_clean_exit(term);
}

}  // namespace
