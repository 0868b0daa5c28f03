// Hostile and look-alike members as a user meets them in the archive browser: names like
// options, one base name in two directories, one name in two cases, an encrypted member, and
// the private directories of viewed files on every way out of satchel.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>

#include <filesystem>

#include "archive_terminal_fixture.h"

namespace {

using namespace archive_terminal;

constexpr int kKeyBarRow = 24;

// The viewer of the tests writes the viewed file where the test reads it.
std::string viewer_into(const std::string& path) {
  return "cat %f > '" + path + "'";
}

class ArchiveSafety : public ArchiveTerminal {
 protected:
  // Views the current entry with the test's viewer and waits for `text` to be what it saw.
  void expect_viewed(const std::string& text) {
    std::filesystem::remove(dir.file("viewed"));
    press(VTERM_KEY_ENTER);
    EXPECT_TRUE(term.wait_until(
        [&] {
          return exists(dir.file("viewed")) && test_files::read_file(dir.file("viewed")) == text;
        },
        std::chrono::seconds(20)))
        << term.dump();
    ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  }

  // Unpack (F4) into the offered directory, the directory satchel was started in.
  void unpack_here() {
    f(4);
    ASSERT_TRUE(shows("[ Unpack ]")) << term.dump();
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  }

  // Delete (F8) after the question; the list is read again.
  void delete_chosen(const std::string& question) {
    f(8);
    ASSERT_TRUE(shows(question)) << term.dump();
    press(VTERM_KEY_ENTER);
  }

  // Waits until the archive holds exactly `names`, as lsar tells.
  void expect_holds(const std::string& archive, std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    EXPECT_TRUE(term.wait_until([&] { return lsar_names(dir.file(archive)) == names; },
                                std::chrono::seconds(30)))
        << testing::PrintToString(lsar_names(dir.file(archive)));
  }
};

TEST_F(ArchiveSafety, MembersNamedLikeOptionsStayNamesAndNothingLeavesTheChosenDirectory) {
  // "-d<path>" once made unzip extract into <path>; "-x" starts unzip's exclusion list.
  const std::string escape = "-d" + dir.file("escape");
  test_files::write_file(dir.file("h.zip"), stored_zip({{"-d", "bare d\n"},
                                                        {"-d.txt", "d dot txt\n"},
                                                        {escape, "escaped\n"},
                                                        {"-x", "ex\n"},
                                                        {"keep.txt", "kept\n"}}));
  viewer = viewer_into(dir.file("viewed"));
  // Internal unzip off: every step goes through the outside commands.
  start("h.zip", false, {}, "out");
  // By name: '-' before '.' before '/'.
  for (const std::string& name : {std::string("-d"), std::string("-d.txt"), escape}) {
    ASSERT_TRUE(row_is(kStatusRow, " " + name)) << term.dump();
    press(VTERM_KEY_DOWN);
  }
  ASSERT_TRUE(row_is(kStatusRow, " -x")) << term.dump();
  expect_viewed("ex\n");
  press(VTERM_KEY_HOME);
  expect_viewed("bare d\n");
  press(VTERM_KEY_DOWN);
  expect_viewed("d dot txt\n");
  press(VTERM_KEY_DOWN);
  expect_viewed("escaped\n");

  // The three after "-d" marked and unpacked into out/, then "-d" alone into a fresh out/.
  press(VTERM_KEY_HOME);
  press(VTERM_KEY_DOWN);
  press(VTERM_KEY_INS, 3);
  unpack_here();
  const std::string escape_copy = "out/" + escape;
  EXPECT_TRUE(term.wait_until([&] { return exists(dir.file("out/-x")); })) << term.dump();
  EXPECT_EQ(test_files::read_file(dir.file("out/-d.txt")), "d dot txt\n");
  EXPECT_EQ(test_files::read_file(dir.file(escape_copy)), "escaped\n");
  EXPECT_EQ(test_files::read_file(dir.file("out/-x")), "ex\n");
  EXPECT_FALSE(exists(dir.file("out/keep.txt")));
  std::filesystem::remove_all(dir.file("out/-d"));
  press(VTERM_KEY_HOME);
  unpack_here();
  EXPECT_TRUE(term.wait_until([&] { return exists(dir.file("out/-d")); })) << term.dump();
  EXPECT_EQ(test_files::read_file(dir.file("out/-d")), "bare d\n");

  // Nothing anywhere but the archive, its configuration, what was viewed and out/.
  EXPECT_FALSE(exists(dir.file("escape")));
  const std::vector<std::string> expected = {
      "h.zip",       "home",   "home/.cache", "home/.cache/satchel",
      "out",         "out/-d", "out/-d.txt",  "out/-x",
      "satchel.cfg", "src",    "viewed"};
  EXPECT_EQ(tree_under(dir.path()), expected);

  // Delete the three marked, then "-d" alone: exactly those go.
  press(VTERM_KEY_DOWN);
  press(VTERM_KEY_INS, 3);
  delete_chosen("Selected 3 files.");
  expect_holds("h.zip", {"-d", "keep.txt"});
  ASSERT_TRUE(row_is(kStatusRow, " -d")) << term.dump();
  delete_chosen("Selected 1 file.");
  expect_holds("h.zip", {"keep.txt"});
  ASSERT_TRUE(row_is(kStatusRow, " keep.txt")) << term.dump();
  f(10);
  test_terminal::expect_clean_exit(term);
  EXPECT_EQ(tree_under(dir.path()), expected);
}

struct ArchiverCase {
  const char* archive;
  const char* pack;  // run in src/ over readme.txt and d1/readme.txt
};

class SameBaseName : public ArchiveSafety, public ::testing::WithParamInterface<ArchiverCase> {};

TEST_P(SameBaseName, ViewUnpackAndDeleteTakeExactlyTheChosenMember) {
  ASSERT_EQ(mkdir(dir.file("src/d1").c_str(), 0755), 0);
  pack({{"readme.txt", "top\n"}, {"d1/readme.txt", "below\n"}}, GetParam().pack);
  const std::string archive = GetParam().archive;
  viewer = viewer_into(dir.file("viewed"));
  start(archive, false, {}, "out");
  ASSERT_TRUE(row_is(kStatusRow, " d1/readme.txt")) << term.dump();
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(kStatusRow, " readme.txt")) << term.dump();
  expect_viewed("top\n");
  press(VTERM_KEY_UP);
  expect_viewed("below\n");

  press(VTERM_KEY_DOWN);
  unpack_here();
  EXPECT_TRUE(term.wait_until([&] { return exists(dir.file("out/readme.txt")); })) << term.dump();
  EXPECT_EQ(test_files::read_file(dir.file("out/readme.txt")), "top\n");
  EXPECT_EQ(tree_under(dir.file("out")), std::vector<std::string>{"readme.txt"});

  delete_chosen("Selected 1 file.");
  expect_holds(archive, {"d1/readme.txt"});
  ASSERT_TRUE(row_is(kStatusRow, " d1/readme.txt")) << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow + 1), "");
  f(10);
  test_terminal::expect_clean_exit(term);
}

INSTANTIATE_TEST_SUITE_P(
    Archivers, SameBaseName,
    ::testing::Values(ArchiverCase{"s.zip", "zip -q ../s.zip readme.txt d1/readme.txt"},
                      ArchiverCase{"s.arj", "arj a -y ../s.arj readme.txt d1/readme.txt"},
                      ArchiverCase{"s.lzh", "lha aq ../s.lzh readme.txt d1/readme.txt"}),
    [](const ::testing::TestParamInfo<ArchiverCase>& info) {
      return std::string(info.param.archive).substr(2);
    });

class CasePair : public ArchiveSafety, public ::testing::WithParamInterface<bool> {};

TEST_P(CasePair, EachNameShowsItsOwnMember) {
  test_files::write_file(dir.file("c.zip"),
                         stored_zip({{"Case.txt", "upper\n"}, {"case.txt", "lower\n"}}));
  viewer = viewer_into(dir.file("viewed"));
  start("c.zip", GetParam(), {}, "out");
  std::string name;
  for (int row = 0; row < 2; ++row) {
    if (row > 0) press(VTERM_KEY_DOWN);
    ASSERT_TRUE(term.wait_until([&] { return term.row_text(kStatusRow).size() > 1; }));
    // Sorting by name ignores case: which one comes first is read from the status line.
    name = term.row_text(kStatusRow).substr(1);
    expect_viewed(name == "Case.txt" ? "upper\n" : "lower\n");
  }
  // Unpack always goes through unzip: the one, not its twin.
  unpack_here();
  EXPECT_TRUE(term.wait_until([&] {
    return tree_under(dir.file("out")) == std::vector<std::string>{name};
  })) << testing::PrintToString(tree_under(dir.file("out")));
  f(10);
  test_terminal::expect_clean_exit(term);
  EXPECT_EQ(tree_under(dir.file("out")), std::vector<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(InternalUnzip, CasePair, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("On") : std::string("Off");
                         });

TEST_F(ArchiveSafety, AnEncryptedMemberFailsWithTheReturnCodeInsteadOfAskingUnseen) {
  // With a terminal to open, unzip would ask for the password on it and wait.
  test_files::write_file(dir.file("e.zip"),
                         test_files::read_file(test_paths::source_dir() +
                                               "/tests/library/archive/fixtures/encrypted.zip"));
  start("e.zip", true, {}, "out");
  ASSERT_TRUE(row_is(kStatusRow, " notes.txt")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("Unpacker return code: ")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  unpack_here();
  ASSERT_TRUE(shows("Unpacker return code: ")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  EXPECT_TRUE(tree_under(dir.file("out")).empty());
  EXPECT_TRUE(tree_under(dir.file("home/.cache/satchel")).empty());
  f(10);
  test_terminal::expect_clean_exit(term);
}

TEST_F(ArchiveSafety, F9OpensTheSetupDialogAndTheKeyBarComesBack) {
  pack({{"a.txt", "a"}}, "zip -q ../a.zip a.txt");
  start("a.zip");
  ASSERT_TRUE(row_is(kStatusRow, " a.txt")) << term.dump();
  const std::string keys = term.row_text(kKeyBarRow);
  ASSERT_NE(keys.find("Setup"), std::string::npos) << keys;
  f(9);
  ASSERT_TRUE(shows(" Setup ")) << term.dump();
  EXPECT_TRUE(shows("Int. UnZip")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(row_is(kKeyBarRow, keys)) << term.dump();
  EXPECT_TRUE(row_is(kStatusRow, " a.txt")) << term.dump();
  f(10);
  test_terminal::expect_clean_exit(term);
}

// How satchel is left while an archive inside an archive is shown (its level directory
// holds the inner archive): F10 twice, Ctrl-C, or a signal from outside.
enum class Leaving { kKeys, kCtrlC, kTerm, kHangUp };

std::string leaving_name(const ::testing::TestParamInfo<Leaving>& info) {
  const char* const names[] = {"Keys", "CtrlC", "Term", "HangUp"};
  return names[static_cast<int>(info.param)];
}

class LevelDirectories : public ArchiveSafety, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LevelDirectories, GoOnEveryWayOutAndAStartClearsThoseNoSatchelHolds) {
  pack({{"0000fff0.pkt", packet_with("Deep inside")}},
       "zip -q inner.zip 0000fff0.pkt && zip -q ../outer.zip inner.zip");
  // The work files follow XDG_CACHE_HOME; one level directory left by a killed satchel, one
  // still held by a running one (this test holds its lock).
  const std::string cache = dir.file("xdg/satchel");
  std::filesystem::create_directories(cache + "/level.left/deep/er");
  std::filesystem::create_directories(cache + "/level.held");
  test_files::write_file(cache + "/level.left/deep/er/0000fff0.pkt", "stale");
  test_files::write_file(cache + "/level.held/in-use", "in use");
  const int held = open((cache + "/level.held").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  start("outer.zip", true, {"XDG_CACHE_HOME=" + dir.file("xdg")});
  ASSERT_TRUE(row_is(kStatusRow, " inner.zip")) << term.dump();
  EXPECT_FALSE(exists(cache + "/level.left"));
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(row_is(kHeaderRow, " ZIP: " + dir.file("outer.zip") + "/inner.zip")) << term.dump();
  // Besides the held one, the level directory of the outer archive with the inner one in it.
  std::vector<std::string> levels;
  for (const std::string& path : tree_under(cache))
    if (path.rfind("level.held", 0) != 0) levels.push_back(path);
  ASSERT_EQ(levels.size(), 2u) << testing::PrintToString(levels);
  EXPECT_EQ(levels[1], levels[0] + "/inner.zip");

  int code = 3;
  switch (GetParam()) {
    case Leaving::kKeys:
      f(10);
      ASSERT_TRUE(row_is(kHeaderRow, " ZIP: " + dir.file("outer.zip"))) << term.dump();
      EXPECT_EQ(tree_under(cache).size(), 2u);
      f(10);
      code = 0;
      break;
    case Leaving::kCtrlC:
      term.send_raw("\x03");
      break;
    case Leaving::kTerm:
      term.send_signal(SIGTERM);
      break;
    case Leaving::kHangUp:
      term.send_signal(SIGHUP);
      break;
  }
  test_terminal::expect_clean_exit(term, code);
  EXPECT_EQ(tree_under(cache), (std::vector<std::string>{"level.held", "level.held/in-use"}));
  EXPECT_FALSE(exists(dir.file("home/.cache")));
  close(held);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, LevelDirectories,
                         ::testing::Values(Leaving::kKeys, Leaving::kCtrlC, Leaving::kTerm,
                                           Leaving::kHangUp),
                         leaving_name);

}  // namespace
