// Paths of the program's own files and the shortening of paths for messages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base/program_paths.h"
#include "base/shorten_path.h"
#include "temp_dir.h"

using namespace satchel;

namespace {

// Checks how the program finds its own files and how it shortens a path to a width. The lookup
// tests build small directory trees and add candidate files from the lowest priority to the
// highest, so each new file must take over from the one before. The environment is process-wide,
// so the test that changes it saves the old values first and puts them back at its end.
TEST(ShortenPath, MiddleDirectoriesGiveWay) {
  // Whole directories give way to "..." while the root and the file name stay.
  // "x:/d1/d2/d3/file.pkt" has 20 characters: at width 18, "x:/.../d3/file.pkt" fits exactly, and
  // at 15, d3 goes too. If even the shortest form is too long, it is returned over width rather
  // than cut.
  struct Row {
    const char* path;
    size_t width;
    const char* shortened;
  } rows[] = {
      {"/short/path.pkt", 50, "/short/path.pkt"},
      {"x:/d1/d2/d3/file.pkt", 15, "x:/.../file.pkt"},
      {"x:/d1/d2/d3/file.pkt", 18, "x:/.../d3/file.pkt"},
      {"/home/user/mail/in/0d73f767.pkt", 20, "/.../in/0d73f767.pkt"},
      {"/home/user/a-very-long-file-name-that-cannot-fit.pkt", 20,
       "/.../a-very-long-file-name-that-cannot-fit.pkt"},
      {"no-separator-at-all-in-this-name.pkt", 10, "no-separator-at-all-in-this-name.pkt"},
      {"a\\b\\c\\d\\e.pkt", 5, "a\\b\\c\\d\\e.pkt"},  // a backslash is part of the name here
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(row.shortened, shorten_path(row.path, row.width));
  }
}

TEST(ProgramPaths, ProgramDirectoryIsTheTestBinarysOwn) {
  std::string directory = find_program_directory(nullptr);
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ('/', directory.front());
  EXPECT_EQ('/', directory.back());
  char self[4096];
  // readlink adds no NUL, so one byte is kept free for the terminator set below.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  // Position 0 means that the directory is a prefix of the running binary's path.
  EXPECT_EQ(0u, std::string(self).find(directory));
}

TEST(ProgramPaths, ConfigIsLookedForHereThenUserThenProgramDirectory) {
  test_files::TempDir current, user, program;
  std::string program_dir = program.path() + "/";
  std::string user_file = user.file("satchel.cfg");
  // With no file in any of the three places the result is empty, not a default path.
  EXPECT_EQ("", choose_config_path(current.path(), user_file, program_dir));
  test_files::write_file(program.file("satchel.cfg"), "x");
  EXPECT_EQ(program_dir + "satchel.cfg",
            choose_config_path(current.path(), user_file, program_dir));
  test_files::write_file(user_file, "x");
  EXPECT_EQ(user_file, choose_config_path(current.path(), user_file, program_dir));
  // An empty user path is passed over even though the user's file exists by now, and the search
  // goes on to the program directory.
  EXPECT_EQ(program_dir + "satchel.cfg", choose_config_path(current.path(), "", program_dir));
  test_files::write_file(current.file("satchel.cfg"), "x");
  EXPECT_EQ(current.file("satchel.cfg"),
            choose_config_path(current.path(), user_file, program_dir));
  // A trailing slash on the current directory must not produce a double slash in the result.
  EXPECT_EQ(current.file("satchel.cfg"),
            choose_config_path(current.path() + "/", user_file, program_dir));
}

TEST(ProgramPaths, UserConfigFollowsXdgConfigHomeElseHome) {
  struct Case {
    const char* config_home;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  // An empty or relative XDG_CONFIG_HOME counts as unset, and the path is then built from HOME.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/satchel/satchel.cfg"},
      {nullptr, "/home/u", "/home/u/.config/satchel/satchel.cfg"},
      {"", "/home/u", "/home/u/.config/satchel/satchel.cfg"},
      {"relative", "/home/u", "/home/u/.config/satchel/satchel.cfg"},
  };
  // The value is copied because setenv may invalidate the pointer that getenv returned. The flag
  // below tells an unset variable from an empty one, which the copy alone cannot.
  std::string saved_config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  bool had_config = std::getenv("XDG_CONFIG_HOME") != nullptr;
  std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  for (const Case& c : cases) {
    if (c.config_home)
      setenv("XDG_CONFIG_HOME", c.config_home, 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(c.expected, user_config_path()) << (c.config_home ? c.config_home : "(unset)");
  }
  if (had_config)
    setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", saved_home.c_str(), 1);
}

TEST(ProgramPaths, DataIsBesideTheProgramElseInItsShareDirectory) {
  test_files::TempDir root;
  // The last component stands for a file and is not created, so "bin/x" makes just "bin".
  ASSERT_TRUE(make_parent_directories(root.file("bin/x")));
  // The installed layout the build was configured for: ../share/satchel/ by default.
  ASSERT_TRUE(make_parent_directories(root.file("bin/" SATCHEL_DATA_FROM_BIN "x")));
  const std::string bin = root.file("bin/");
  EXPECT_EQ(bin, find_data_directory(bin));  // nowhere: the program directory
  // The macro is a string literal ending in a slash, which lets the compiler join it with its
  // neighbours.
  test_files::write_file(root.file("bin/" SATCHEL_DATA_FROM_BIN "satchel.hlp"), "x");
  // The path comes back as joined, with any ".." still in it.
  EXPECT_EQ(bin + SATCHEL_DATA_FROM_BIN, find_data_directory(bin));
  test_files::write_file(root.file("bin/satchel.hlp"), "x");
  EXPECT_EQ(bin, find_data_directory(bin));
}

TEST(ProgramPaths, ParentDirectoriesAreMadeOnce) {
  test_files::TempDir root;
  std::string file = root.file("a/b/satchel.cfg");
  EXPECT_TRUE(make_parent_directories(file));
  // Directories that already exist count as success, so callers need not check first.
  EXPECT_TRUE(make_parent_directories(file));
  struct stat st {};
  ASSERT_EQ(0, stat(root.file("a/b").c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // New directories are open to their owner alone.
  EXPECT_EQ(0700u, st.st_mode & 0777);
  test_files::write_file(root.file("plain"), "x");
  // "plain" is a regular file, so no directory can be made below it and the call must report that.
  EXPECT_FALSE(make_parent_directories(root.file("plain/sub/satchel.cfg")));
}

}  // namespace
