// The file browser's listing: display lines, sizes, paths, orders and remembered positions.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "files/directory_path.h"
#include "files/directory_reader.h"
#include "files/file_roots.h"
#include "files/file_sort.h"
#include "fixed_time.h"
#include "operations/work_file.h"
#include "screen/directory_view.h"
#include "temp_dir.h"

namespace {

using namespace satchel;

// Dates are local time: the tests pin the zone.
class UtcZone : public ::testing::Test {
 protected:
  // Whether TZ was set is kept apart from its text, so TearDown can tell an unset variable from an
  // empty one. The text is copied before setenv because the pointer from getenv may not outlive
  // that call.
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    had_zone_ = zone != nullptr;
    if (had_zone_) old_zone_ = zone;
    setenv("TZ", "UTC", 1);
    // The C library reads TZ into its own state, so the change has to be announced here and again
    // after the restore; otherwise later local times could still use the other zone.
    tzset();
  }
  void TearDown() override {
    if (had_zone_) {
      setenv("TZ", old_zone_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_zone_ = false;
  std::string old_zone_;
};

// Linear search that ignores the listing's order. The pointer leads into the caller's vector, so
// it holds only until that vector changes; an absent name gives nullptr, which callers check with
// ASSERT_NE before using it.
const FileEntry* find(const std::vector<FileEntry>& entries, const std::string& name) {
  for (const FileEntry& entry : entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

using DisplayLines = UtcZone;

TEST_F(DisplayLines, EachKindOfEntryShowsItsSizeDateAndAttributes) {
  test_files::TempDir dir;
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  test_files::write_file(dir.file("file.pkt"), std::string(1234, 'x'));
  test_files::write_file(dir.file("locked"), "abc");
  ASSERT_EQ(chmod(dir.file("locked").c_str(), 0444), 0);
  test_files::write_file(dir.file(".profile"), "");
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
  // Link targets are relative to the directory holding the link, so "sub" resolves whatever the
  // working directory is.
  ASSERT_EQ(symlink("sub", dir.file("to-sub").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir.file("dangling").c_str()), 0);
  // The literal is split because a hex escape takes as many hex digits as follow: unsplit, the "b"
  // would become part of the escape and not a letter of the name.
  test_files::write_file(dir.file("a\x01"
                                  "b"),
                         "");
  test_files::write_file(dir.file(std::string(40, 'n')), "");
  for (const char* name : {"sub", "file.pkt", "locked", ".profile", "fifo", "to-sub", "dangling",
                           "a\x01"
                           "b",
                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"}) {
    test_files::set_fixed_time(dir.file(name));
  }

  std::vector<FileEntry> entries;
  ASSERT_EQ(read_directory(dir.path(), entries), 0);
  struct Row {
    std::string name;
    std::string line;
    bool directory;
  };
  // Builds the full 80-column line: 1 blank, 32 for the name, 1 blank, 12 for the size, 22 for
  // date and time with their gaps, 12 for the attributes. The size and flags passed in must
  // therefore be exactly 12 characters, trailing blanks included.
  auto line = [](const std::string& name, const std::string& size, const std::string& flags) {
    std::string shown = name.substr(0, 32);
    shown.resize(32, ' ');
    return " " + shown + " " + size + "  05-03-01  14:07:09  " + flags;
  };
  const std::string none = "            ";
  const std::vector<Row> rows = {
      {"sub", line("sub", "   <SUB-DIR>", none), true},
      {"file.pkt", line("file.pkt", "      1.234 ", none), false},
      {"locked", line("locked", "          3 ", "R/O         "), false},
      {".profile", line(".profile", "          0 ", "        Hid "), false},
      {"fifo", line("fifo", "          0 ", "    Sys     "), false},
      // Links count as what they lead to; one that leads nowhere is no regular file.
      {"to-sub", line("to-sub", "   <SUB-DIR>", none), true},
      {"dangling", line("dangling", "          7 ", "    Sys     "), false},
      // The name's bytes as they are (the screen draws the control byte as a glyph).
      {"a\x01"
       "b",
       line("a\x01"
            "b",
            "          0 ", none),
       false},
      // Long names are cut to 32 characters.
      {std::string(40, 'n'), line(std::string(40, 'n'), "          0 ", none), false},
  };
  // Rows are looked up by name, so this test doesn't depend on the order in which the directory
  // was read. The dangling link's size of 7 is the length of its target text, "nowhere".
  for (const Row& row : rows) {
    const FileEntry* entry = find(entries, row.name);
    ASSERT_NE(entry, nullptr) << row.name;
    EXPECT_EQ(entry->line, row.line) << row.name;
    EXPECT_EQ(entry->line.size(), 80u) << row.name;
    EXPECT_EQ(entry->directory, row.directory) << row.name;
  }
  // "." is never listed; ".." is, below the root.
  EXPECT_EQ(find(entries, "."), nullptr);
  ASSERT_NE(find(entries, ".."), nullptr);
  EXPECT_TRUE(find(entries, "..")->directory);
  // The nine rows plus ".." account for the whole listing, so an unexpected extra entry fails here
  // even though no lookup asks for it.
  EXPECT_EQ(entries.size(), rows.size() + 1);
}

TEST(DirectoryReader, RootHasNoParentAndAnUnreadableDirectoryOffersOnlyIt) {
  std::vector<FileEntry> entries;
  ASSERT_EQ(read_directory("/", entries), 0);
  EXPECT_EQ(find(entries, ".."), nullptr);
  EXPECT_FALSE(entries.empty());

  // The vector still holds the root's entries at this point. Finding one entry afterwards shows
  // that a failed read replaces the old contents and leaves ".." as the way out.
  EXPECT_NE(read_directory("/no/such/directory", entries), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "..");
}

// The number, its unit and the closing blank share 12 characters, and the unit grows by 1024 until
// they fit. 1000000000 needs 13 characters with its dots, so it becomes 976562 K, the half
// dropped. 2^47 would be 134.217.728M, one character too wide before the blank, so it goes on to
// 131.072G.
TEST(SizeColumn, NumbersFitTheColumnInLargerUnits) {
  struct Case {
    bool directory;
    std::uint64_t size;
    const char* text;
  };
  // The directory's 4096 has no effect on its text: the directory flag decides before the size is
  // looked at.
  const Case cases[] = {
      {true, 4096, "   <SUB-DIR>"},
      {false, 0, "          0 "},
      {false, 999999999ULL, "999.999.999 "},
      {false, 1000000000ULL, "   976.562K "},
      {false, 5ULL << 40, " 5.242.880M "},
      {false, 1ULL << 47, "   131.072G "},
      {false, 0xFFFFFFFFFFFFFFFFULL, "16.777.215T "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(size_column(c.directory, c.size), c.text) << c.size;
  }
}

TEST(DirectoryPath, ChosenPathsAreJoinedOrRefusedNeverCut) {
  struct Case {
    std::string directory;
    std::string name;
    std::size_t limit;
    const char* path;  // nullptr: refused
  };
  // The limit counts the characters of the joined path, inserted slash included, and may be
  // reached exactly: "/in/x.pkt" has 9 and passes with limit 9, while "/in/xy.pkt" has 10 and is
  // refused. A directory that already ends in a slash gets no second one.
  const Case cases[] = {
      {"/", "mail.pkt", kMaxPathLength, "/mail.pkt"},
      {"/home/sysop", "mail.pkt", kMaxPathLength, "/home/sysop/mail.pkt"},
      {"/home/sysop/", "mail.pkt", kMaxPathLength, "/home/sysop/mail.pkt"},
      {"/in", "x.pkt", 9, "/in/x.pkt"},
      {"/in", "xy.pkt", 9, nullptr},
      {"/", "x.pkt", 5, nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> path = join_path(c.directory, c.name, c.limit);
    if (c.path == nullptr) {
      EXPECT_FALSE(path.has_value()) << c.directory << " " << c.name;
    } else {
      ASSERT_TRUE(path.has_value()) << c.directory << " " << c.name;
      EXPECT_EQ(*path, c.path);
    }
  }
  // This directory is kMaxPathLength - 2 long. A slash and "x" bring it exactly to the limit; "xy"
  // goes one past it.
  const std::string deep = "/" + std::string(kMaxPathLength - 3, 'd');
  EXPECT_TRUE(join_path(deep, "x").has_value());
  EXPECT_FALSE(join_path(deep, "xy").has_value());

  // A trailing slash doesn't count as a level, and the root is its own parent, so walking upwards
  // stops there.
  EXPECT_EQ(parent_directory("/a/b"), "/a");
  EXPECT_EQ(parent_directory("/a/b/"), "/a");
  EXPECT_EQ(parent_directory("/a"), "/");
  EXPECT_EQ(parent_directory("/"), "/");
}

TEST(DirectoryPath, WorkingDirectoryOfAnyLength) {
  test_files::TempDir dir;
  std::string path = dir.path();
  // The string is allocated for the caller and freed after the return to it. The test must go back
  // before it ends, because later tests share the process's working directory.
  char* old = get_current_dir_name();
  ASSERT_EQ(chdir(path.c_str()), 0);
  // Deeper than PATH_MAX, entered one level at a time.
  const std::string level(200, 'd');
  // Each call gets only the 200-character relative name, so none of them meets the path length
  // limit. The loop ends once the whole path is more than 200 characters beyond PATH_MAX.
  while (path.size() <= PATH_MAX + 200) {
    ASSERT_EQ(mkdir(level.c_str(), 0755), 0);
    ASSERT_EQ(chdir(level.c_str()), 0);
    path += "/" + level;
  }
  // Copied because the removal loop shortens path. The lookup also has to come before the removal,
  // while the process still stands in the deepest directory; its result is checked once the tree
  // is gone.
  const std::string deepest = path;
  std::optional<std::string> found = working_directory();
  // Removed level by level: the whole path is too long for one call.
  while (path.size() > dir.path().size()) {
    // Stepping up first makes the level just left removable by its short name. Path then loses 201
    // characters, the name and its slash, which keeps it in step until only the temporary
    // directory remains.
    ASSERT_EQ(chdir(".."), 0);
    ASSERT_EQ(rmdir(level.c_str()), 0);
    path.resize(path.size() - level.size() - 1);
  }
  ASSERT_EQ(chdir(old), 0);
  free(old);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->size(), deepest.size());
  EXPECT_EQ(*found, deepest);
}

FileEntry entry(const std::string& name, bool directory, std::uint64_t size = 0,
                std::int64_t modified = 0) {
  FileEntry e;
  e.name = name;
  e.directory = directory;
  e.size = size;
  e.modified = modified;
  return e;
}

// Sorting rearranges pointers and leaves the entries in place, so one constant list serves several
// orders. The names are copied out, so the result doesn't depend on the entries afterwards.
std::vector<std::string> sorted_names(const std::vector<FileEntry>& entries,
                                      FileSortChoice choice) {
  std::vector<const FileEntry*> order;
  for (const FileEntry& e : entries) order.push_back(&e);
  sort_file_entries(order, choice);
  std::vector<std::string> names;
  for (const FileEntry* e : order) names.push_back(e->name);
  return names;
}

TEST(FileSort, DirectoriesAndParentFirstThenTheChosenOrder) {
  const std::vector<FileEntry> entries = {
      entry("b.TXT", false, 10, 1104537600),  entry("zeta", true),
      entry("A.pkt", false, 9, 915148800),    entry("..", true),
      entry("c.arj", false, 100, 1104537600), entry("Alpha", true),
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(sorted_names(entries, FileSortChoice::kName),
            (V{"..", "Alpha", "zeta", "A.pkt", "b.TXT", "c.arj"}));
  // Extensions compare without regard to case: arj, pkt, TXT. By byte value the capitals of TXT
  // would put b.TXT first.
  EXPECT_EQ(sorted_names(entries, FileSortChoice::kExtension),
            (V{"..", "Alpha", "zeta", "c.arj", "A.pkt", "b.TXT"}));
  // Sizes 9 and 10 go by number, not by their text.
  EXPECT_EQ(sorted_names(entries, FileSortChoice::kSize),
            (V{"..", "Alpha", "zeta", "A.pkt", "b.TXT", "c.arj"}));
  // 1999 before 2005; equal times by name.
  EXPECT_EQ(sorted_names(entries, FileSortChoice::kTime),
            (V{"..", "Alpha", "zeta", "A.pkt", "b.TXT", "c.arj"}));
  // Unsorted leaves the order of reading untouched, even for ".." and the directories, which the
  // other choices move to the front.
  EXPECT_EQ(sorted_names(entries, FileSortChoice::kUnsorted),
            (V{"b.TXT", "zeta", "A.pkt", "..", "c.arj", "Alpha"}));
  EXPECT_EQ(file_sort_from_config(2), FileSortChoice::kTime);
  // A configured number outside the known choices falls back to unsorted.
  EXPECT_EQ(file_sort_from_config(9), FileSortChoice::kUnsorted);
}

TEST_F(DisplayLines, TimeOrderIsTheRealTimeNotTheTwoDigitYearShown) {
  // The rows show 70, 99, 70 and 81: the order must come from the times themselves.
  struct Case {
    const char* name;
    int year;  // years since 1900
    const char* shown;
  };
  const Case cases[] = {{"y2081", 181, "01-01-81"},
                        {"y1999", 99, "01-01-99"},
                        {"y2070", 170, "01-01-70"},
                        {"y1970", 70, "01-01-70"}};
  std::vector<FileEntry> entries;
  for (const Case& c : cases) {
    struct tm when {};
    when.tm_year = c.year;
    // The zeroed tm already means January, but days count from 1: a day of 0 would be normalised
    // to 31 December of the year before.
    when.tm_mday = 1;
    struct stat info {};
    info.st_mode = S_IFREG | 0644;
    info.st_mtim.tv_sec = timegm(&when);
    // The entry is made from a filled-in stat alone, so no file with such a time has to exist on
    // disk.
    entries.push_back(make_file_entry(c.name, info));
    EXPECT_NE(entries.back().line.find(c.shown), std::string::npos) << entries.back().line;
  }
  // Equal seconds go by the nanoseconds.
  entries[0].modified_ns = 5;
  entries.push_back(entries[0]);
  // By name this entry would follow "y2081", so its place before it in the expected order can come
  // only from the nanoseconds, 4 against 5.
  entries.back().name = "y2081-earlier";
  entries.back().modified_ns = 4;
  EXPECT_EQ(sorted_names(entries, FileSortChoice::kTime),
            (std::vector<std::string>{"y1970", "y1999", "y2070", "y2081-earlier", "y2081"}));
}

TEST(RememberedPosition, ClampedToTheListingAndTheTable) {
  struct Case {
    ListPosition in;
    int count;
    int rows;
    ListPosition out;
  };
  // The position names entry top + row, and both parts are fitted to the listing. {90, 10} means
  // entry 100 of 50: the top falls to 50 - 17 = 33 and the row becomes 16, which is the last
  // entry, 49. An empty listing gives {0, 0}, and so do negative values.
  const Case cases[] = {
      {{5, 3}, 100, 17, {5, 3}}, {{90, 10}, 50, 17, {33, 16}}, {{0, 12}, 5, 17, {0, 4}},
      {{3, 2}, 0, 17, {0, 0}},   {{0, 20}, 100, 17, {0, 16}},  {{-4, -1}, 10, 17, {0, 0}},
  };
  for (const Case& c : cases) {
    ListPosition got = clamp_position(c.in, c.count, c.rows);
    EXPECT_EQ(got.top, c.out.top) << c.in.top << "," << c.in.row << " of " << c.count;
    EXPECT_EQ(got.row, c.out.row) << c.in.top << "," << c.in.row << " of " << c.count;
  }
  DirectoryView& view = directory_view();
  // The view is shared by the whole process, so the depth is put back at the end. The last usable
  // depth is kRememberedDepths - 1, which is why the second half expects its row to be kept.
  const int saved = view.depth;
  view.depth = kRememberedDepths;  // past the table: nothing is kept, the first row is given
  remember_position({7, 7});
  EXPECT_EQ(remembered_position().top, 0);
  view.depth = kRememberedDepths - 1;
  remember_position({7, 3});
  EXPECT_EQ(remembered_position().row, 3);
  view.depth = saved;
}

TEST(MarkStale, ComparesDirectoriesAsFiles) {
  test_files::TempDir dir;
  ASSERT_EQ(mkdir(dir.file("other").c_str(), 0755), 0);
  ASSERT_EQ(symlink(dir.path().c_str(), dir.file("other/alias").c_str()), 0);
  DirectoryView& view = directory_view();
  struct stat info {};
  // Puts the view in the state of showing this directory, with its device and inode as the
  // identity to compare, and clears the flag so that each check sees only its own call. An ASSERT
  // in here leaves the lambda, not the test.
  auto show = [&](const std::string& path) {
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    view.shown = path;
    view.device = info.st_dev;
    view.inode = info.st_ino;
    view.directory_stale = false;
  };
  struct Case {
    std::string shown;
    std::string written;
    bool stale;
  };
  const Case cases[] = {
      {dir.path(), dir.file("new.pkt"), true},
      {dir.path(), dir.file("other/alias/new.pkt"), true},  // another name, the same directory
      {dir.path(), dir.file("other/new.pkt"), false},
      {dir.path(), dir.path() + "/", true},  // a directory named with its slash
      {"/", "/new.pkt", true},
      {"/", dir.file("new.pkt"), false},
  };
  for (const Case& c : cases) {
    show(c.shown);
    // The files named here are never created. What counts is the directory part, which through
    // "other/alias" leads to the same device and inode as the directory shown.
    mark_stale_if_shown(c.written);
    EXPECT_EQ(view.directory_stale, c.stale) << c.shown << " " << c.written;
  }
  // The writers' work file marks the directory it is committed into.
  show(dir.path());
  {
    // The calls go in this order: create, finish, commit. The flag is still clear after finish and
    // set after commit, so the listing goes stale only when the file arrives under its final name.
    WorkFile work;
    ASSERT_EQ(work.create(dir.file("out.pkt")), 0);
    ASSERT_EQ(work.finish(), 0);
    EXPECT_FALSE(view.directory_stale);
    ASSERT_EQ(work.commit(nullptr), 0);
    EXPECT_TRUE(view.directory_stale);
  }
  // A bare name is in the working directory.
  char* old = get_current_dir_name();
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  show(dir.path());
  mark_stale_if_shown("new.pkt");
  EXPECT_TRUE(view.directory_stale);
  ASSERT_EQ(chdir(old), 0);
  free(old);
  // Puts the shared view back to its defaults, so no later test finds a directory that has been
  // deleted.
  view = DirectoryView{};
}

TEST(FileRoots, DeviceMountPointsAndTheRootHoldingADirectory) {
  // The first field is the device and the second the mount point. Lines whose device isn't a path
  // under /dev, here proc and tmpfs, are dropped and the rest keep their order. The mount table
  // writes a blank in a path as a backslash and octal 040, which has to be turned back.
  const std::string mounts =
      "proc /proc proc rw 0 0\n"
      "/dev/vda / ext4 rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
      "/dev/mapper/home /home ext4 rw 0 0\n";
  EXPECT_EQ(device_mount_points(mounts),
            (std::vector<std::string>{"/", "/media/usb stick", "/home"}));

  const std::vector<std::string> roots = {"/", "/home/sysop", "/home"};
  // The result is an index into roots, and the longest root that holds the path wins wherever it
  // stands in the list. Whole path components must match, so "/home/sysopx" belongs to "/home" and
  // not to "/home/sysop"; "/etc" is left with the root at 0.
  EXPECT_EQ(root_holding(roots, "/home/sysop/mail"), 1u);
  EXPECT_EQ(root_holding(roots, "/home/sysopx"), 2u);
  EXPECT_EQ(root_holding(roots, "/home"), 2u);
  EXPECT_EQ(root_holding(roots, "/etc"), 0u);

  // This asks the machine running the test, so only what holds everywhere is checked: there is a
  // list and "/" comes first.
  const std::vector<std::string> found = available_roots();
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0], "/");
}

}  // namespace
