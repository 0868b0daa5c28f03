// The archive browser in a terminal: a test directory with archives made by the real
// archivers, the real satchel started on them, and what a test reads back.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/config.h"
#include "clean_exit.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"
#include "test_paths.h"

namespace archive_terminal {

using test_terminal::function_key;
using test_terminal::PtyTerminal;

inline constexpr int kHeaderRow = 1;
inline constexpr int kColumnsRow = 3;
inline constexpr int kFirstRow = 4;
inline constexpr int kStatusRow = 22;
inline const char kHeading[] = "   Original     Packet  Ratio   Date      Time    Name";

// Runs a shell command in `directory`; its exit status.
inline int run_in(const std::string& directory, const std::string& command) {
  const std::string line = "cd '" + directory + "' && TZ=UTC " + command + " >/dev/null 2>&1";
  return std::system(line.c_str());
}

// 5 March 2001, 14:07:08 UTC: an even second, as archives keep DOS times.
inline void set_fixed_time(const std::string& path) {
  const timespec times[2] = {{983801228, 0}, {983801228, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline bool exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// A packet with one message whose subject names it.
inline std::string packet_with(const std::string& subject) {
  test_packets::PacketPlan plan;
  plan.messages.resize(1);
  plan.messages[0].subject = subject;
  return test_packets::build_packet(plan);
}

class ArchiveTerminal : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(chdir("/"), 0); }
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
    satchel::live_config().command_sets[0].viewer = viewer;
    const std::string path = dir.file("satchel.cfg");
    EXPECT_EQ(satchel::write_config(path), 0);
    satchel::copy_config(satchel::live_config(), saved);
    return path;
  }

  // Starts satchel on `archive` (none: the file browser) in `directory` of the test.
  void start(const std::string& archive, bool internal_unzip = true,
             const std::vector<std::string>& env = {}, const std::string& directory = "") {
    // An empty XDG_CACHE_HOME is no directory: the work files go under ~/.cache.
    std::vector<std::string> environment = {"TZ=UTC", "HOME=" + dir.file("home"),
                                            "XDG_CACHE_HOME="};
    environment.insert(environment.end(), env.begin(), env.end());
    ASSERT_EQ(chdir(dir.file(directory).c_str()), 0);
    std::vector<std::string> args = {"-c" + config(internal_unzip)};
    if (!archive.empty()) args.insert(args.begin(), dir.file(archive));
    ASSERT_TRUE(term.start("satchel", args, environment));
  }

  // Copies a fixture of the shared files to `name` and its members into src/; false when the
  // fixture is not there.
  bool copy_fixture(const std::string& fixture_name, const std::string& name) {
    const std::string fixture = test_paths::fixture(fixture_name);
    if (fixture.empty() || !exists(fixture)) return false;
    test_files::write_file(dir.file(name), test_files::read_file(fixture));
    EXPECT_EQ(run_in(dir.path(), "unar -q -D -o src " + name), 0);
    return true;
  }

  // Views the current entry as a packet showing `subject` and comes back to the list.
  void view_packet(const std::string& subject) {
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(shows(subject)) << term.dump();
    press(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  }

  // Nothing but the expected files in the test directory: no file a name could have made.
  void expect_no_stray_files() {
    EXPECT_FALSE(exists(dir.file("x")));
    EXPECT_FALSE(exists(dir.file("src/x")));
    EXPECT_FALSE(exists(dir.file("out/x")));
    EXPECT_FALSE(exists(dir.file("home/x")));
    EXPECT_EQ(
        std::system(("test -z \"$(ls -A '" + dir.file("home/.cache/satchel") + "')\"").c_str()), 0);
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
  std::string viewer = "pager %f";
};

// A row as the archive list shows it for a file of the fixed time.
inline std::string entry_row(const std::string& original, const std::string& packed, int ratio,
                             const std::string& name) {
  char row[128];
  std::snprintf(row, sizeof row, "%11s %10s  %3d%%  05-03-01  14:07:08  %s", original.c_str(),
                packed.c_str(), ratio, name.c_str());
  return row;
}

// A ZIP of stored members under exactly these names, as no archiver makes it from files:
// names like options, one name twice in different case. Dated like set_fixed_time.
inline std::string stored_zip(const std::vector<std::pair<std::string, std::string>>& members) {
  auto le16 = [](std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
  };
  auto le32 = [&](std::string& out, unsigned long value) {
    le16(out, value & 0xFFFF);
    le16(out, (value >> 16) & 0xFFFF);
  };
  const unsigned dos_time = 14 * 2048 + 7 * 32 + 4;
  const unsigned dos_date = (2001 - 1980) * 512 + 3 * 32 + 5;
  std::string local;
  std::string central;
  for (const auto& [name, data] : members) {
    const unsigned long crc =
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    const unsigned long offset = local.size();
    local += std::string("PK\x03\x04", 4);
    for (unsigned word : {10u, 0u, 0u, dos_time, dos_date}) le16(local, word);
    for (unsigned long value : {crc, data.size(), data.size()}) le32(local, value);
    le16(local, static_cast<unsigned>(name.size()));
    le16(local, 0);
    local += name + data;
    central += std::string("PK\x01\x02", 4);
    for (unsigned word : {0x031Eu, 10u, 0u, 0u, dos_time, dos_date}) le16(central, word);
    for (unsigned long value : {crc, data.size(), data.size()}) le32(central, value);
    for (unsigned word : {static_cast<unsigned>(name.size()), 0u, 0u, 0u, 0u}) le16(central, word);
    le32(central, 0100644ul << 16);
    le32(central, offset);
    central += name;
  }
  std::string end("PK\x05\x06", 4);
  for (unsigned word :
       {0u, 0u, static_cast<unsigned>(members.size()), static_cast<unsigned>(members.size())})
    le16(end, word);
  le32(end, central.size());
  le32(end, local.size());
  le16(end, 0);
  return local + central + end;
}

// The names `lsar` finds in an archive, sorted: what the archive holds, told by another
// program than the ones that changed it.
inline std::vector<std::string> lsar_names(const std::string& archive) {
  std::vector<std::string> names;
  std::FILE* pipe = popen(("lsar '" + archive + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return names;
  char line[4096];
  for (bool first = true; std::fgets(line, sizeof line, pipe) != nullptr; first = false) {
    std::string name(line);
    if (!name.empty() && name.back() == '\n') name.pop_back();
    if (!first) names.push_back(name);  // the first line names the archive and its kind
  }
  pclose(pipe);
  std::sort(names.begin(), names.end());
  return names;
}

// Every file and directory below `root`, relative to it, sorted.
inline std::vector<std::string> tree_under(const std::string& root) {
  std::vector<std::string> paths;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    paths.push_back(std::filesystem::relative(it->path(), root).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace archive_terminal
