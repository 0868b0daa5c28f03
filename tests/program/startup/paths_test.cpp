// Paths of the program's own files and the shortening of paths for messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include "startup/program_paths.h"
#include "startup/shorten_path.h"
#include "temp_dir.h"

using namespace satchel;

namespace {

// The widths sit on the edge of what fits: "x:/.../file.pkt" is exactly 15 characters and
// "x:/.../d3/file.pkt" exactly 18, so directories nearest the file name are kept while they fit.
// The file name itself is never cut, even when the result is wider than asked.
TEST(ShortenPath, MiddleDirectoriesGiveWay) {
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
  // Stops here on an empty result, because front() and back() below need at least one character.
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ('/', directory.front());
  EXPECT_EQ('/', directory.back());
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  // readlink adds no terminating null; the size passed above leaves one byte for it.
  self[n] = '\0';
  // Position 0 means the directory is a prefix of the running binary's path.
  EXPECT_EQ(0u, std::string(self).find(directory));
}

TEST(ProgramPaths, CurrentDirectoryConfigComesFirst) {
  test_files::TempDir current, program;
  std::string program_dir = program.path() + "/";
  // Only the program directory has the file at first, which shows the fallback before the current
  // directory takes over.
  test_files::write_file(program.file("satchel.cfg"), "x");
  EXPECT_EQ(program_dir + "satchel.cfg", choose_config_path(current.path(), program_dir));
  test_files::write_file(current.file("satchel.cfg"), "x");
  EXPECT_EQ(current.file("satchel.cfg"), choose_config_path(current.path(), program_dir));
  EXPECT_EQ(current.file("satchel.cfg"), choose_config_path(current.path() + "/", program_dir));
}

}  // namespace
