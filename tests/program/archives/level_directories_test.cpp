// Where viewed files go: the temporary directory's path, the locked level directories and the
// removal of whatever an archiver left in them.
#include "archives/level_directories.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "archives/extract_directory.h"
#include "archives/tree_removal.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's lifetime (unset: nullptr).
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(TempDirectoryPath, FollowsXdgCacheHomeAndTheHomeDirectory) {
  ScopedVariable home("HOME", "/home/u");
  struct Case {
    const char* cache_home;  // XDG_CACHE_HOME, nullptr: unset
    const char* configured;
    const char* expected;
  };
  const Case cases[] = {
      {"/var/cache/u", "$XDG_CACHE_HOME/satchel", "/var/cache/u/satchel"},
      {nullptr, "$XDG_CACHE_HOME/satchel", "/home/u/.cache/satchel"},
      {"relative", "$XDG_CACHE_HOME/satchel", "/home/u/.cache/satchel"},
      {"", "$XDG_CACHE_HOME", "/home/u/.cache"},
      {"/var/cache/u", "$XDG_CACHE_HOMEx/satchel", "$XDG_CACHE_HOMEx/satchel"},
      {"/var/cache/u", "~/spool", "/home/u/spool"},
      {"/var/cache/u", "/srv/spool", "/srv/spool"},
  };
  for (const Case& c : cases) {
    ScopedVariable cache("XDG_CACHE_HOME", c.cache_home);
    EXPECT_EQ(satchel::temp_directory_path(c.configured), c.expected) << c.configured;
  }
}

// remove_tree(path) as the owner of `root` and what is in it: as root, the tree is given to
// nobody first, as root passes any mode and the modes are what is tried here.
bool remove_as_owner(const std::string& root, const std::string& path) {
  if (geteuid() != 0) return satchel::remove_tree(path.c_str());
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return satchel::remove_tree(path.c_str());
  bool given = lchown(root.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    given = lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) == 0 && given;
  if (!given) return false;
  const pid_t child = fork();
  if (child == 0) {
    const bool removed = setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0 &&
                         satchel::remove_tree(path.c_str());
    _exit(removed ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(TreeRemoval, RemovesDeepLockedOutTreesAndNeverFollowsALink) {
  test_files::TempDir dir;
  const std::string top = dir.file("level");
  std::string deep = top;
  for (int i = 0; i < 100; ++i) deep += "/d";
  fs::create_directories(deep);
  test_files::write_file(deep + "/bottom", "x");
  fs::create_directories(top + "/shut/inner");
  test_files::write_file(top + "/shut/inner/file", "x");
  fs::create_directories(dir.file("outside"));
  test_files::write_file(dir.file("outside/precious"), "keep");
  fs::create_directory_symlink(dir.file("outside"), top + "/link");

  // Modes as an archiver may restore them: a directory its owner cannot enter or write.
  ASSERT_EQ(chmod((top + "/shut/inner").c_str(), 0), 0);
  ASSERT_EQ(chmod((top + "/shut").c_str(), 0500), 0);

  EXPECT_TRUE(remove_as_owner(dir.path(), top));
  EXPECT_FALSE(fs::exists(fs::symlink_status(top)));
  EXPECT_EQ(test_files::read_file(dir.file("outside/precious")), "keep");
  EXPECT_TRUE(satchel::remove_tree(top.c_str()));  // already gone
}

TEST(LevelDirectories, AStartClearsOnlyTheLevelsNoSatchelHolds) {
  test_files::TempDir dir;
  const std::optional<std::string> mine = satchel::make_level_directory(dir.path());
  ASSERT_TRUE(mine);
  struct stat info {};
  ASSERT_EQ(stat(mine->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  test_files::write_file(*mine + "/viewed.pkt", "in use");
  fs::create_directories(dir.file("level.left/sub"));
  test_files::write_file(dir.file("level.left/sub/viewed.pkt"), "stale");
  fs::create_directories(dir.file("other"));

  // The lock is per open file: this process clears like another satchel would.
  satchel::clear_abandoned_levels(dir.path());
  EXPECT_FALSE(fs::exists(dir.file("level.left")));
  EXPECT_TRUE(fs::exists(*mine + "/viewed.pkt"));
  EXPECT_TRUE(fs::exists(dir.file("other")));

  satchel::remove_level_directory(*mine);
  EXPECT_FALSE(fs::exists(*mine));
  satchel::clear_abandoned_levels(dir.file("none"));  // no such directory: nothing happens
}

}  // namespace
