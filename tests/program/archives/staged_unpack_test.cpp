// Moving what an archiver unpacked out of its private folder: regular files only, no link
// followed on either side, on one file system and across two; and the record of the private
// folders that new files are kept out of.
#include "archives/staged_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/private_folders.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using satchel::MoveOutcome;

// Sorted so that the expectation does not depend on the order in which the folder was walked.
std::vector<std::string> left_paths(const MoveOutcome& outcome) {
  std::vector<std::string> paths;
  for (const satchel::NotMoved& left : outcome.left) paths.push_back(left.path);
  std::sort(paths.begin(), paths.end());
  return paths;
}

// lstat looks at the link itself; stat would follow it and report the folder it points to.
bool is_link(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A private folder as an archiver may leave it, a chosen folder with what stood there before,
// and a folder outside that must stay empty.
class MoveOut : public ::testing::Test {
 protected:
  // Each entry stands for one case: two files that can move, and six things that must stay because
  // they are no regular file or because something in `to` blocks them. An ASSERT failing here
  // leaves only this helper, not the test that called it.
  void fill(const std::string& from, const std::string& to) {
    fs::create_directories(from + "/d/deeper");
    fs::create_directories(from + "/linked");
    fs::create_directories(from + "/clash");
    fs::create_directories(to + "/taken");
    fs::create_directories(outside);
    test_files::write_file(from + "/a.pkt", "a");
    test_files::write_file(from + "/d/deeper/b.pkt", "b");
    test_files::write_file(from + "/linked/c.pkt", "c");  // its folder is a link in `to`
    test_files::write_file(from + "/clash/e.pkt", "e");   // its folder is a file in `to`
    test_files::write_file(from + "/taken", "f");         // a folder of that name is in `to`
    test_files::write_file(to + "/a.pkt", "old a");       // replaced whole
    test_files::write_file(to + "/clash", "a file");
    ASSERT_EQ(symlink(outside.c_str(), (from + "/link").c_str()), 0);
    // The target does not exist. A mover that wrote through this link would create x.pkt in
    // `outside`, which must stay empty.
    ASSERT_EQ(symlink((outside + "/x.pkt").c_str(), (from + "/d/file-link").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (to + "/linked").c_str()), 0);
    // A pipe without a writer blocks whoever opens it for reading in the ordinary way, so a mover
    // that treated it as a file could hang.
    ASSERT_EQ(mkfifo((from + "/pipe").c_str(), 0600), 0);
    const timespec times[2] = {{983801228, 0}, {983801228, 0}};
    // Set after the contents are written, since writing would replace the modification time with
    // the current one.
    ASSERT_EQ(utimensat(AT_FDCWD, (from + "/a.pkt").c_str(), times, 0), 0);
    ASSERT_EQ(chmod((from + "/a.pkt").c_str(), 0640), 0);
  }

  // Shared by the rename and the copy case, so that both must give the same files, times, modes
  // and leftovers.
  void expect_moved(const MoveOutcome& outcome, const std::string& from, const std::string& to) {
    // Only a.pkt and d/deeper/b.pkt can move.
    EXPECT_EQ(outcome.files, 2);
    EXPECT_EQ(test_files::read_file(to + "/a.pkt"), "a");
    EXPECT_EQ(test_files::read_file(to + "/d/deeper/b.pkt"), "b");
    // A blocked folder is reported once under its own name: "clash" and "linked", not
    // "clash/e.pkt" and "linked/c.pkt".
    const std::vector<std::string> left = {"clash",  "d/file-link", "link",
                                           "linked", "pipe",        "taken"};
    EXPECT_EQ(left_paths(outcome), left);
    // Would hold c.pkt if the link in `to` had been followed, or x.pkt if the one in `from` had.
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(is_link(to + "/linked"));
    EXPECT_EQ(test_files::read_file(to + "/clash"), "a file");
    EXPECT_TRUE(fs::is_directory(to + "/taken"));
    EXPECT_FALSE(fs::exists(to + "/link"));
    EXPECT_FALSE(fs::exists(to + "/pipe"));
    struct stat info {};
    // The old a.pkt was replaced, so time and mode must be those of the unpacked file and not
    // those of the file that stood there or of a new one.
    ASSERT_EQ(stat((to + "/a.pkt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 983801228);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Nothing half written is left beside the files.
    for (const auto& entry : fs::recursive_directory_iterator(to))
      EXPECT_EQ(entry.path().filename().string().find(".satchel-"), std::string::npos)
          << entry.path();
    EXPECT_TRUE(fs::exists(from + "/link"));  // left where the archiver put it
  }

  test_files::TempDir dir;
  // Initialised from `dir`, which must therefore be declared before it.
  std::string outside = dir.file("outside");
};

TEST_F(MoveOut, TakesRegularFilesAndLeavesLinksAndWhatStandsInTheWay) {
  fill(dir.file("private"), dir.file("chosen"));
  const MoveOutcome outcome = satchel::move_out_files(dir.file("private"), dir.file("chosen"));
  expect_moved(outcome, dir.file("private"), dir.file("chosen"));
}

TEST_F(MoveOut, CopiesAcrossFileSystemsTheSameWay) {
  struct stat shm {};
  struct stat here {};
  // Equal device numbers would mean a plain rename works and the copying is never tried, so the
  // test is skipped then, as it is when /dev/shm is absent or not writable.
  if (stat("/dev/shm", &shm) != 0 || stat(dir.path().c_str(), &here) != 0 ||
      shm.st_dev == here.st_dev || access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system to copy to";
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and is read only
  // after the call.
  char pattern[] = "/dev/shm/satchel-move-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string from = std::string(pattern) + "/private";
  fill(from, dir.file("chosen"));
  const MoveOutcome outcome = satchel::move_out_files(from, dir.file("chosen"));
  expect_moved(outcome, from, dir.file("chosen"));
  // The folder lies outside `dir`, whose own removal does not reach it.
  fs::remove_all(pattern);
}

// Both "new" and "er" are absent beforehand, so more than one level has to be made.
TEST(MoveOutTo, AFolderNotYetThereIsMade) {
  test_files::TempDir dir;
  fs::create_directories(dir.file("private/d"));
  test_files::write_file(dir.file("private/d/a.pkt"), "a");
  const MoveOutcome outcome = satchel::move_out_files(dir.file("private"), dir.file("new/er"));
  EXPECT_EQ(outcome.files, 1);
  EXPECT_TRUE(outcome.left.empty());
  EXPECT_EQ(test_files::read_file(dir.file("new/er/d/a.pkt")), "a");
}

TEST(FindPlainFile, ReachesOnlyRegularFilesThroughPlainFolders) {
  test_files::TempDir dir;
  fs::create_directories(dir.file("d/e"));
  test_files::write_file(dir.file("a.pkt"), "a");
  test_files::write_file(dir.file("d/e/b.pkt"), "b");
  // Relative targets are resolved from the folder the link stands in, so both links lead to things
  // that exist. They are refused for being links, not for being broken.
  ASSERT_EQ(symlink("a.pkt", dir.file("link.pkt").c_str()), 0);
  ASSERT_EQ(symlink("d", dir.file("dlink").c_str()), 0);
  // "./d//e/b.pkt" shows that "." and doubled slashes are dropped from the result. "d/../a.pkt" is
  // refused although it would lead to an existing file, because ".." is not accepted at all.
  const struct {
    const char* relative;
    const char* found;  // below the folder, or "" for none
  } cases[] = {
      {"a.pkt", "a.pkt"},
      {"d/e/b.pkt", "d/e/b.pkt"},
      {"./d//e/b.pkt", "d/e/b.pkt"},
      {"link.pkt", ""},
      {"dlink/e/b.pkt", ""},
      {"d/../a.pkt", ""},
      {"d/e", ""},
      {"missing", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    // An empty `found` stands for no result and must not be turned into the path of the folder
    // itself.
    const std::string expected = *c.found == '\0' ? "" : dir.file(c.found);
    EXPECT_EQ(satchel::find_plain_file(dir.path(), c.relative), expected) << c.relative;
  }
}

TEST(PrivateFolders, HoldWhatLiesBelowThemThroughLinksAndNotYetMadeFiles) {
  test_files::TempDir dir;
  fs::create_directories(dir.file("cache/level.1/inner"));
  fs::create_directories(dir.file("home"));
  ASSERT_EQ(symlink(dir.file("cache/level.1").c_str(), dir.file("home/way-in").c_str()), 0);
  satchel::add_private_folder(dir.file("cache/level.1"));
  // "level.10" begins with the text "level.1" but is another folder, so comparing strings by
  // prefix is not enough. "way-in" reaches the private folder through a link and counts as inside,
  // while "level.1/.." leads out of it again.
  const struct {
    std::string path;
    bool inside;
  } cases[] = {
      {dir.file("cache/level.1"), true},
      {dir.file("cache/level.1/new.pkt"), true},
      {dir.file("cache/level.1/inner/not/yet/made.pkt"), true},
      {dir.file("home/way-in/new.pkt"), true},
      {dir.file("cache/level.1/../elsewhere.pkt"), false},
      {dir.file("cache/level.10/new.pkt"), false},
      {dir.file("home/new.pkt"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(satchel::inside_private_folder(c.path), c.inside) << c.path;
  // The record outlives this test's folder, so the entry is taken out again; the next check shows
  // that dropping it takes effect.
  satchel::drop_private_folder(dir.file("cache/level.1"));
  EXPECT_FALSE(satchel::inside_private_folder(dir.file("cache/level.1/new.pkt")));
}

}  // namespace
