// Moving, copying and creating files and directories: FRENFILE, FCOPYFILE, FMAKEDIR.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "bramble.h"
#include "temp_dir.h"

namespace {

using test_files::read_file;
using test_files::TempDir;
using test_files::write_file;

bool exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// Whole seconds only. If stat fails, the zeroed struct gives 0, which matches none of the dates
// the tests set.
time_t mtime_of(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mtime;
}

void set_mtime(const std::string& path, time_t when) {
  // The first entry is the access time, the second the modification time. Zero nanoseconds let the
  // date compare equal to st_mtime in whole seconds.
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Two paths with different device numbers lie on different file systems, where a plain rename
// fails with EXDEV and the content has to be copied.
dev_t device_of(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_dev;
}

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // i * 7 alone repeats every 256 bytes; i / 251 shifts each repeat, so copy blocks differ. Byte 0
  // is 0, while byte 10240 is 40 (71680 is 0 modulo 256, plus 10240 / 251 = 40), and a block
  // written twice or out of order shows up.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

// A directory on another file system than the temporary directory: a small tmpfs mounted for
// the test when the system allows it, else /dev/shm.
class OtherFileSystem {
 public:
  // The size limits only the mounted tmpfs; the /dev/shm fallback ignores it. A test that relies
  // on the limit must ask mounted(), not available().
  explicit OtherFileSystem(const std::string& size = "4m") {
    if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0) {
      mounted_ = true;
      path_ = dir_.path();
    } else if (exists("/dev/shm") && device_of("/dev/shm") != device_of(dir_.path())) {
      // mkdtemp writes the final name over the X's, so this must be a writable array. If it fails,
      // path_ stays empty and available() is false.
      char name[] = "/dev/shm/satchel-test-XXXXXX";
      if (mkdtemp(name) != nullptr) path_ = name;
    }
  }
  // dir_ is destroyed after this body, so the unmount comes before the mount point itself goes.
  ~OtherFileSystem() {
    if (mounted_) {
      umount(dir_.path().c_str());
    } else if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  bool available() const { return !path_.empty(); }
  bool mounted() const { return mounted_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string path_;
};

TEST(MoveFile, ReplacesAnExistingReadOnlyTargetOnOneFileSystem) {
  TempDir dir;
  write_file(dir.file("work"), "new content");
  write_file(dir.file("target.pkt"), "old");
  // Renaming over a file needs write permission on its directory, not on the file, so mode 0444
  // must not stop the move.
  chmod(dir.file("target.pkt").c_str(), 0444);
  EXPECT_EQ(FRENFILE(dir.file("work").c_str(), dir.file("target.pkt").c_str()), 0);
  EXPECT_FALSE(exists(dir.file("work")));
  EXPECT_EQ(read_file(dir.file("target.pkt")), "new content");
}

TEST(MoveFile, MissingSourceChangesNothing) {
  TempDir dir;
  write_file(dir.file("target"), "old");
  EXPECT_EQ(FRENFILE(dir.file("absent").c_str(), dir.file("target").c_str()), ENOENT);
  EXPECT_EQ(read_file(dir.file("target")), "old");
}

// Sizes around the copy block: empty, one byte, exactly one and two blocks (the last read
// returns nothing), and more.
TEST(MoveFile, AcrossFileSystemsKeepsContentDateAndModeAndDeletesTheSource) {
  OtherFileSystem other;
  if (!other.available()) GTEST_SKIP() << "no second file system";
  TempDir dir;
  for (std::size_t size : {0u, 1u, 10240u, 20480u, 30001u}) {
    SCOPED_TRACE(size);
    const std::string content = pattern(size);
    write_file(dir.file("source"), content);
    chmod(dir.file("source").c_str(), 0640);
    // A date long past, so that a copy stamped with the current time fails the check below.
    set_mtime(dir.file("source"), 1000000000);
    write_file(other.file("target"), "old content");
    chmod(other.file("target").c_str(), 0444);

    ASSERT_EQ(FRENFILE(dir.file("source").c_str(), other.file("target").c_str()), 0);
    EXPECT_FALSE(exists(dir.file("source")));
    EXPECT_EQ(read_file(other.file("target")), content);
    EXPECT_EQ(mtime_of(other.file("target")), 1000000000);
    struct stat info {};
    stat(other.file("target").c_str(), &info);
    // The mask drops the file type bits. 0640 is the source's mode; the replaced target had 0444.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
  }
  // No hidden copy is left beside the target.
  int entries = 0;
  // The iterator skips "." and ".." but does return other dot files, so a leftover hidden copy
  // would raise the count above the target's 1.
  for (const auto& entry : std::filesystem::directory_iterator(other.file(""))) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(MoveFile, AFailedCopyLeavesTargetAndSourceAsTheyWere) {
  OtherFileSystem full("64k");
  // Only the mounted tmpfs has the 64k limit that makes the copy run out of space.
  if (!full.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs";
  TempDir dir;
  const std::string big = pattern(200000);  // does not fit in 64k
  write_file(dir.file("source"), big);
  write_file(full.file("target"), "old content");
  EXPECT_NE(FRENFILE(dir.file("source").c_str(), full.file("target").c_str()), 0);
  EXPECT_EQ(read_file(dir.file("source")), big);
  EXPECT_EQ(read_file(full.file("target")), "old content");
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(full.file(""))) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // the partial copy was removed
}

TEST(CopyFile, CopiesContentAndDateAndKeepsTheSource) {
  TempDir dir;
  for (std::size_t size : {0u, 10240u, 10241u}) {
    SCOPED_TRACE(size);
    const std::string content = pattern(size);
    write_file(dir.file("source"), content);
    set_mtime(dir.file("source"), 1200000000);
    // Longer than the empty source of the first round, so old bytes left behind would show.
    write_file(dir.file("copy"), "something else entirely");
    ASSERT_EQ(FCOPYFILE(dir.file("source").c_str(), dir.file("copy").c_str()), 0);
    EXPECT_EQ(read_file(dir.file("copy")), content);
    EXPECT_EQ(read_file(dir.file("source")), content);
    EXPECT_EQ(mtime_of(dir.file("copy")), 1200000000);
  }
}

TEST(CopyFile, FailuresGiveOneAndKeepTheTarget) {
  TempDir dir;
  write_file(dir.file("target"), "old");
  EXPECT_EQ(FCOPYFILE(dir.file("absent").c_str(), dir.file("target").c_str()), 1);
  EXPECT_EQ(FCOPYFILE(dir.path().c_str(), dir.file("target").c_str()), 1);  // a directory
  write_file(dir.file("source"), "data");
  EXPECT_EQ(FCOPYFILE(dir.file("source").c_str(), dir.file("no/such/dir/x").c_str()), 1);
  EXPECT_EQ(read_file(dir.file("target")), "old");
}

TEST(MakeDirectories, CreatesEveryMissingLevelWithoutMovingTheCurrentDirectory) {
  TempDir dir;
  const auto before = std::filesystem::current_path();
  std::string path = dir.file("a/b/c/");
  EXPECT_EQ(FMAKEDIR(path.data()), 0);
  // FMAKEDIR takes a writable buffer; the caller's text must read the same afterwards, final slash
  // included.
  EXPECT_EQ(path, dir.file("a/b/c/"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
  EXPECT_EQ(std::filesystem::current_path(), before);

  // All there already: nothing to do.
  std::string again = dir.file("a/b");
  EXPECT_EQ(FMAKEDIR(again.data()), 0);

  // A relative path, from the current directory.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  std::string relative = "x//y";
  EXPECT_EQ(FMAKEDIR(relative.data()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("x/y")));
  // The current directory belongs to the whole process, so it is put back before dir is destroyed
  // and other tests run.
  std::filesystem::current_path(before);
}

TEST(MakeDirectories, StopsAtAFileInTheWay) {
  TempDir dir;
  write_file(dir.file("file"), "");
  std::string through = dir.file("file/sub");
  EXPECT_EQ(FMAKEDIR(through.data()), ENOTDIR);
  std::string last = dir.file("file");
  // An existing last component counts as success only when it is a directory.
  EXPECT_EQ(FMAKEDIR(last.data()), ENOTDIR);
  std::string empty;
  EXPECT_NE(FMAKEDIR(empty.data()), 0);
}

}  // namespace
