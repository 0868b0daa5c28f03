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
#include "test_paths.h"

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

bool exists(const std::string& path) {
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
    std::vector<std::string> environment = {"TZ=UTC", "HOME=" + dir.file("home")};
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
  std::string viewer = "${PAGER:-less} %f";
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

// Members whose names would be shell syntax or options, viewed, unpacked and deleted through
// each archiver's own commands.
struct HostileCase {
  const char* archive;
  const char* pack;  // run in src/ over every member
};

class HostileNames : public ArchiveTerminal, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileNames, AreViewedUnpackedAndDeletedWithoutRunningAnything) {
  const std::vector<std::string> names = {"$(touch x).pkt", "'q'.pkt", "-rf.pkt", "a&b.pkt"};
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : names) files.push_back({name, packet_with("Subject " + name)});
  files.push_back({"keep.pkt", packet_with("Subject keep")});
  pack(files, GetParam().pack);
  // Internal unzip off: every step goes through the outside commands.
  start(GetParam().archive, false, {}, "out");
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  for (const std::string& name : names) {
    ASSERT_TRUE(row_is(kStatusRow, " " + name)) << term.dump();
    view_packet("Subject " + name);
    press(VTERM_KEY_DOWN);
  }
  expect_no_stray_files();

  // Mark the four, unpack them into out/ (the working directory is offered).
  press(VTERM_KEY_HOME);
  press(VTERM_KEY_INS, 4);
  f(4);
  ASSERT_TRUE(shows("[ Unpack ]")) << term.dump();
  EXPECT_TRUE(shows(" " + dir.file("out"))) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  for (const std::string& name : names) {
    const std::string packed = test_files::read_file(dir.file("src/" + name));
    EXPECT_TRUE(term.wait_until([&] {
      return exists(dir.file("out/" + name)) &&
             test_files::read_file(dir.file("out/" + name)) == packed;
    })) << name;
  }
  EXPECT_FALSE(exists(dir.file("out/keep.pkt")));
  expect_no_stray_files();

  // Mark them again and delete them: the list is read again with keep.pkt alone.
  press(VTERM_KEY_HOME);
  press(VTERM_KEY_INS, 4);
  press(VTERM_KEY_DEL);
  ASSERT_TRUE(shows("Selected 4 files.")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(row_is(kFirstRow + 1, "")) << term.dump();
  EXPECT_EQ(term.row_text(kStatusRow), " keep.pkt");
  expect_no_stray_files();

  // The last one with nothing marked, then the archive is empty.
  f(8);
  ASSERT_TRUE(shows("Selected 1 file.")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("is empty.")) << term.dump();
  EXPECT_TRUE(shows(dir.file(GetParam().archive)));
  press(VTERM_KEY_ENTER);
  test_terminal::expect_clean_exit(term);
  expect_no_stray_files();
}

INSTANTIATE_TEST_SUITE_P(Archivers, HostileNames,
                         ::testing::Values(HostileCase{"h.zip", "zip -q ../h.zip -- *"},
                                           HostileCase{"h.arj", "arj a -y ../h.arj -- *"},
                                           HostileCase{"h.lzh", "lha aq ../h.lzh *"}),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.archive).substr(2);
                         });

TEST_F(ArchiveTerminal, APacketInAZipInAnArjShowsTheNestedName) {
  pack({{"0000fff0.pkt", packet_with("Deep inside")}},
       "zip -q inner.zip 0000fff0.pkt && arj a -y ../outer.arj inner.zip");
  start("outer.arj", false);
  ASSERT_TRUE(row_is(kStatusRow, " inner.zip")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(row_is(kHeaderRow, " ZIP: " + dir.file("outer.arj") + "/inner.zip")) << term.dump();
  EXPECT_EQ(term.row_text(kStatusRow), " 0000fff0.pkt");
  view_packet("Deep inside");
  EXPECT_EQ(term.row_text(kHeaderRow), " ZIP: " + dir.file("outer.arj") + "/inner.zip");
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(row_is(kHeaderRow, " ARJ: " + dir.file("outer.arj"))) << term.dump();
  EXPECT_EQ(term.row_text(kStatusRow), " inner.zip");
  expect_no_stray_files();
  press(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(term);
}

TEST_F(ArchiveTerminal, RarMembersAreViewedAndUnpackedByTheOutsideUnpacker) {
  if (!copy_fixture("rar2-two-members.rar", "two.rar")) GTEST_SKIP() << "no RAR fixture";
  // A viewer of the user's own: its template is shell text, the file name a quoted value.
  viewer = "cat %f > " + dir.file("viewed");
  start("two.rar", true, {}, "out");
  ASSERT_TRUE(row_is(kStatusRow, " a.txt")) << term.dump();
  EXPECT_EQ(term.row_text(kHeaderRow), " RAR: " + dir.file("two.rar"));
  press(VTERM_KEY_ENTER);
  const std::string a = test_files::read_file(dir.file("src/a.txt"));
  EXPECT_TRUE(term.wait_until([&] {
    return exists(dir.file("viewed")) && test_files::read_file(dir.file("viewed")) == a;
  })) << term.dump();
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(kStatusRow, " b.txt")) << term.dump();
  f(4);
  ASSERT_TRUE(shows("Extract b.txt to")) << term.dump();
  press(VTERM_KEY_ENTER);
  const std::string b = test_files::read_file(dir.file("src/b.txt"));
  EXPECT_TRUE(term.wait_until([&] {
    return exists(dir.file("out/b.txt")) && test_files::read_file(dir.file("out/b.txt")) == b;
  })) << term.dump();
  EXPECT_FALSE(exists(dir.file("out/a.txt")));
  expect_no_stray_files();
  f(10);
  test_terminal::expect_clean_exit(term);
}

TEST_F(ArchiveTerminal, NamesThatArchiversReadAsPatternsAreRefused) {
  // -nw: the member is really named "*", which "zip -d" would take for every member.
  pack({{"*", "star"}, {"keep.pkt", packet_with("Kept")}}, "zip -q -nw ../star.zip '*' keep.pkt");
  start("star.zip", false, {}, "out");
  ASSERT_TRUE(row_is(kStatusRow, " *")) << term.dump();
  f(8);
  ASSERT_TRUE(shows("Selected 1 file.")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("wildcard")) << term.dump();
  press(VTERM_KEY_ENTER);
  f(4);
  ASSERT_TRUE(shows("[ Unpack ]")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("wildcard")) << term.dump();
  press(VTERM_KEY_ENTER);
  EXPECT_EQ(term.row_text(kFirstRow + 1).substr(50), "keep.pkt");
  f(10);
  test_terminal::expect_clean_exit(term);
  EXPECT_EQ(std::system(("unzip -l '" + dir.file("star.zip") + "' | grep -q keep.pkt").c_str()), 0);
  EXPECT_FALSE(exists(dir.file("out/keep.pkt")));
  EXPECT_FALSE(exists(dir.file("out/*")));
}

TEST_F(ArchiveTerminal, AnyOtherFileRunsTheViewerOnTheTerminalAndTheScreenComesBack) {
  test_files::write_file(dir.file("out/notes.txt"), "plain words\n");
  viewer = "cat %f; read answer";
  start("", true, {}, "out");
  ASSERT_TRUE(shows("R/O Sys Hid")) << term.dump();
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(kStatusRow, " notes.txt")) << term.dump();
  press(VTERM_KEY_ENTER);
  // The viewer writes on the terminal's own screen, then waits for a line.
  ASSERT_TRUE(term.wait_until([&] { return !term.alt_screen(); }, std::chrono::seconds(20)));
  ASSERT_TRUE(shows("plain words")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] { return term.alt_screen(); }, std::chrono::seconds(20)));
  ASSERT_TRUE(row_is(kStatusRow, " notes.txt")) << term.dump();
  EXPECT_TRUE(shows("R/O Sys Hid"));
  f(10);
  test_terminal::expect_clean_exit(term);
}

TEST_F(ArchiveTerminal, AMemberInADirectoryIsFoundUnderItsStoredPath) {
  if (!copy_fixture("rar-unicode.rar", "dirs.rar")) GTEST_SKIP() << "no RAR fixture";
  viewer = "cat %f > " + dir.file("viewed");
  start("dirs.rar");
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  press(VTERM_KEY_ENTER);
  // The first by name: "新しいフォルダ" sorts before "漢字" by its bytes.
  const std::string text =
      test_files::read_file(dir.file("src/表だよ/新しいフォルダ/新規テキスト ドキュメント.txt"));
  EXPECT_TRUE(term.wait_until([&] {
    return exists(dir.file("viewed")) && test_files::read_file(dir.file("viewed")) == text;
  })) << term.dump();
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  expect_no_stray_files();
  f(10);
  test_terminal::expect_clean_exit(term);
}

TEST_F(ArchiveTerminal, SortingBySizeReadsTheRightAlignedSizes) {
  pack({{"a.txt", std::string(1000, 'a')}, {"b.txt", std::string(999, 'b')}},
       "zip -q -0 ../sizes.zip a.txt b.txt");
  start("sizes.zip");
  ASSERT_TRUE(row_is(kStatusRow, " a.txt")) << term.dump();
  term.unichar(U's');
  ASSERT_TRUE(shows("Unsorted")) << term.dump();
  press(VTERM_KEY_DOWN, 3);
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(kFirstRow).substr(50) == "b.txt"; }))
      << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow + 1).substr(50), "a.txt");
  f(10);
  test_terminal::expect_clean_exit(term);
}

}  // namespace
