// The configuration record: defaults, the file's layout, reading, writing and its failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>

#include "base/config.h"
#include "temp_dir.h"
#include "util/little_endian.h"

using namespace satchel;
using test_files::read_file;
using test_files::TempDir;
using test_files::write_file;

namespace {

// Size of the fixed part, with the text block right after it. Colours start at 106 and take 24
// schemes of 17 bytes, up to 514; from there 68 text offsets of 4 bytes each give 514 + 272 = 786.
constexpr size_t kHeader = 786;

// Overwrites four bytes in place without a bounds check: `image` must already reach at + 4.
void put(std::string& image, size_t at, uint32_t value) {
  bramble::put_le32(reinterpret_cast<unsigned char*>(image.data()) + at, value);
}

// Compares what the program uses, field by field. The reserved bytes are left out, so they need a
// test of their own.
bool same_config(const Config& a, const Config& b) {
  for (int i = 0; i < kConfigTexts; ++i)
    if (config_text(a, i) != config_text(b, i)) return false;
  return a.internal_unzip == b.internal_unzip && a.sort_enabled == b.sort_enabled &&
         a.file_sort == b.file_sort && a.archive_sort == b.archive_sort &&
         a.message_sort == b.message_sort && a.colours == b.colours;
}

// The functions under test work on one live configuration shared by the whole process. It is reset
// before and after each test so that no test sees another's changes.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { load_defaults(live_config()); }
  void TearDown() override { load_defaults(live_config()); }

  // A valid file image of the defaults, to be spoilt by a test.
  std::string default_image() {
    // write_config saves the live configuration, so this gives the defaults only when called
    // before the test changes anything.
    std::string path = dir.file("defaults.cfg");
    EXPECT_EQ(0, write_config(path));
    return read_file(path);
  }

  // Reads `image` as a configuration file; the text printed goes to `printed`.
  int read_image(const std::string& image, std::string& printed) {
    // The name is fixed because the expected error messages contain this path.
    std::string path = dir.file("satchel.cfg");
    write_file(path, image);
    ::testing::internal::CaptureStdout();
    int result = read_config(path);
    printed = ::testing::internal::GetCapturedStdout();
    return result;
  }

  TempDir dir;
};

TEST_F(ConfigTest, DefaultsHoldThisPlatformsSetZeroAndTheListedSetOne) {
  const Config& d = default_config();
  EXPECT_EQ(1, d.internal_unzip);
  EXPECT_EQ(1, d.sort_enabled);
  EXPECT_EQ(0, d.file_sort);
  EXPECT_EQ(0, d.message_sort);
  const CommandSet& run = d.command_sets[0];
  EXPECT_EQ("$XDG_CACHE_HOME/satchel", run.temp_dir);
  EXPECT_EQ("pager %f", run.viewer);
  EXPECT_EQ("unzip -oj -d %t %a %f", run.archivers[kZip][kUnpack]);
  EXPECT_EQ("arj e -y -p1 -! %a %t/ -- %f", run.archivers[kArj][kUnpack]);
  EXPECT_EQ("lha xqfw=%d %a %f", run.archivers[kLha][kExtract]);
  EXPECT_EQ("unar -q -f -D -o %d %a -- %f", run.archivers[kRar][kExtract]);
  EXPECT_EQ("", run.archivers[kZip][3]);
  const CommandSet& other = d.command_sets[1];
  EXPECT_EQ("C:\\TMP", other.temp_dir);
  EXPECT_EQ("hiew %f", other.viewer);
  EXPECT_EQ("arj d -y -p1 -! %a -- %f", other.archivers[kArj][kDelete]);
  EXPECT_EQ("rar e -std -y -c- -av- %a %t/ -- %f", other.archivers[kRar][kUnpack]);
  // Schemes sharing a row of the table, and the empty ones.
  auto scheme = [&](int i) {
    // Scheme i takes the 17 bytes from 17 * i on; scheme 10, for example, is bytes 170 to 186.
    return std::string(d.colours.begin() + 17 * i, d.colours.begin() + 17 * i + 17);
  };
  EXPECT_EQ(scheme(0), scheme(14));
  EXPECT_EQ(scheme(7), scheme(17));
  EXPECT_EQ(0x1E, d.colours[0]);
  EXPECT_EQ(0x71, d.colours[17 * 10 + 5]);
  // The length is given because a plain literal of zero bytes would compare as an empty string.
  EXPECT_EQ(std::string(17, '\0'), scheme(18));
  EXPECT_EQ(std::string(17, '\0'), scheme(23));
}

TEST_F(ConfigTest, CreatedFileHasTheLayoutAndReadsBackIdentical) {
  std::string path = dir.file("satchel.cfg");
  live_config().message_sort = 3;  // overwritten by the defaults
  ASSERT_EQ(0, create_default_config(path));
  std::string image = read_file(path);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(image.data());
  ASSERT_GE(image.size(), kHeader);
  EXPECT_EQ("Satchel/2 Config", image.substr(0, 16));
  EXPECT_EQ(2u, bramble::get_le32(bytes + 16));
  // The header stores the size of the text block alone, that is the file's size less 786.
  EXPECT_EQ(image.size() - kHeader, bramble::get_le32(bytes + 20));
  EXPECT_EQ(0u, bramble::get_le32(bytes + 514));
  // Offsets count from the start of the text block. The first text has 23 characters and its NUL,
  // so the second starts at 24.
  EXPECT_EQ(24u, bramble::get_le32(bytes + 518));  // after "$XDG_CACHE_HOME/satchel" and its NUL
  // Building the string from c_str() stops at the first NUL, which cuts out just the first text.
  EXPECT_EQ("$XDG_CACHE_HOME/satchel", std::string(image.c_str() + kHeader));

  // A snapshot of what was written. The live record is then changed, so a read that did nothing
  // would leave "changed" in place and fail the comparison.
  Config written;
  copy_config(written, live_config());
  live_config().command_sets[0].viewer = "changed";
  live_config().file_sort = 2;
  ASSERT_EQ(0, read_config(path));
  EXPECT_TRUE(same_config(written, live_config()));
}

TEST_F(ConfigTest, EveryFieldSurvivesAWriteAndARead) {
  Config& live = live_config();
  live.internal_unzip = 0;
  live.sort_enabled = 0;
  // The three sort values differ from each other, so swapped fields would show. Each lies within
  // its table, because a value outside would come back as another one and spoil the comparison.
  live.file_sort = 3;
  live.archive_sort = 4;
  live.message_sort = 6;
  // The product is cut to eight bits: index 37 gives 259, stored as 3. Neighbouring bytes differ,
  // so a shift by one place would be noticed.
  for (size_t i = 0; i < live.colours.size(); ++i) live.colours[i] = static_cast<uint8_t>(i * 7);
  for (int i = 0; i < kConfigTexts; ++i) config_text(live, i) = "text " + std::to_string(i);
  Config written;
  copy_config(written, live);
  std::string path = dir.file("all.cfg");
  ASSERT_EQ(0, write_config(path));
  // Without this reset the live record would already hold the expected values and the read would
  // prove nothing.
  load_defaults(live);
  ASSERT_EQ(0, read_config(path));
  EXPECT_TRUE(same_config(written, live));
}

TEST_F(ConfigTest, EmptyTextsInTheFileKeepTheCurrentOnes) {
  // Empties the texts of set 1 and leaves those of set 0 alone.
  for (int i = kTextsPerSet; i < kConfigTexts; ++i) config_text(live_config(), i).clear();
  live_config().command_sets[0].viewer = "less %f";
  std::string path = dir.file("empty-set-1.cfg");
  ASSERT_EQ(0, write_config(path));
  load_defaults(live_config());
  ASSERT_EQ(0, read_config(path));
  EXPECT_EQ("less %f", live_config().command_sets[0].viewer);
  // The file holds an empty text here, so the default loaded just before the read stays. The
  // viewer of set 0 was not empty in the file and replaced its default.
  EXPECT_EQ("C:\\TMP", live_config().command_sets[1].temp_dir);
  EXPECT_EQ("unzip -oj -d %t %a %f", live_config().command_sets[1].archivers[kZip][kUnpack]);
}

TEST_F(ConfigTest, MissingFileIsReportedAndChangesNothing) {
  std::string path = dir.file("none.cfg");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(110, read_config(path));
  EXPECT_EQ("\xE2\x96\xA0 Error open config file " + path + "\n",
            ::testing::internal::GetCapturedStdout());
  EXPECT_TRUE(same_config(default_config(), live_config()));
}

// Each row spoils a valid file in one way; the defaults stay, nothing is half-applied.
TEST_F(ConfigTest, BadFilesAreRejectedWholeWithTheirMessage) {
  struct Row {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*spoil)(std::string& image);
    int result;
    const char* message;
  };
  // Result 30 with "read" means the file ends before the header or the announced block does.
  // Result 11 with "version" means everything could be read but the contents are not acceptable.
  // An offset must lie below the block's size, so one equal to it is already refused.
  const Row rows[] = {
      {"version 3", [](std::string& s) { put(s, 16, 3); }, 11, "version"},
      {"signature", [](std::string& s) { s[0] = 's'; }, 11, "version"},
      {"header cut", [](std::string& s) { s.resize(785); }, 30, "read"},
      {"block cut", [](std::string& s) { s.resize(s.size() - 1); }, 30, "read"},
      {"block size beyond the file", [](std::string& s) { put(s, 20, 0xFFFFFFF0u); }, 30, "read"},
      {"offset at the block's end",
       [](std::string& s) { put(s, 514 + 4 * 67, uint32_t(s.size() - 786)); }, 11, "version"},
      {"offset far out", [](std::string& s) { put(s, 514 + 4 * 5, 0x7FFFFFFFu); }, 11, "version"},
      {"last text without its NUL", [](std::string& s) { s.back() = 'x'; }, 11, "version"},
      {"empty block",
       [](std::string& s) {
         // The file ends right after the header and the size says so, so reading succeeds. The
         // refusal comes from the offsets, since even offset 0 lies beyond an empty block.
         s.resize(786);
         put(s, 20, 0);
       },
       11, "version"},
  };
  std::string valid = default_image();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string image = valid;
    // Two valid changes go in before the spoiling. If the reader copied fields before it had
    // checked the whole file, this sort word or the colour below would end up in the live record
    // and the comparison with the defaults would fail.
    bramble::put_le16(reinterpret_cast<unsigned char*>(image.data()) + 40, 5);  // message_sort
    image[106] = 0x42;                                                          // a colour
    row.spoil(image);
    std::string printed;
    EXPECT_EQ(row.result, read_image(image, printed));
    EXPECT_EQ(std::string("\xE2\x96\xA0 Error ") + row.message + " config file " +
                  dir.file("satchel.cfg") + "\n",
              printed);
    EXPECT_TRUE(same_config(default_config(), live_config()));
  }
}

TEST_F(ConfigTest, SortWordsOutsideTheirTablesMeanUnsorted) {
  // The file table ends at 4 and the message table at 7, so one word can be good for one and not
  // for the other: 5 is "Unsorted" for files but "Time" for messages.
  struct Case {
    uint16_t word;
    const char* file_order;     // file_sort and archive_sort
    const char* message_order;  // message_sort
  } cases[] = {
      {0, "Name", "Unsorted"},     {1, "Extension", "From"},     {3, "Size", "Area"},
      {4, "Unsorted", "Subj"},     {5, "Unsorted", "Time"},      {6, "Unsorted", "Size"},
      {7, "Unsorted", "Unsorted"}, {77, "Unsorted", "Unsorted"}, {65535, "Unsorted", "Unsorted"},
  };
  const std::string valid = default_image();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    std::string image = valid;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(image.data());
    // Three 16-bit words side by side: file_sort, archive_sort and message_sort.
    for (size_t at : {36, 38, 40}) bramble::put_le16(bytes + at, c.word);
    std::string printed;
    ASSERT_EQ(0, read_image(image, printed));
    // The live value is used directly as an index, so the reader must have brought 77 or 65535
    // into the table's range before storing it.
    EXPECT_STREQ(c.file_order, file_sort_names[live_config().file_sort]);
    EXPECT_STREQ(c.file_order, file_sort_names[live_config().archive_sort]);
    EXPECT_STREQ(c.message_order, message_sort_names[live_config().message_sort]);
    // Each reader of the words gives the same order, whatever the record holds.
    EXPECT_STREQ(c.file_order, file_sort_names[file_sort_word(c.word)]);
    EXPECT_STREQ(c.message_order, message_sort_names[message_sort_word(c.word)]);
  }
}

TEST_F(ConfigTest, ReservedBytesAreWrittenBackAsRead) {
  std::string image = default_image();
  // Marks three bytes that no setting uses. Comparing the whole rewritten file then shows that
  // they were kept, and that nothing else changed on the way through the live record.
  image[28] = 'R';
  image[42] = 'S';
  image[105] = 'T';
  std::string printed;
  ASSERT_EQ(0, read_image(image, printed));
  std::string path = dir.file("again.cfg");
  ASSERT_EQ(0, write_config(path));
  EXPECT_EQ(image, read_file(path));
}

TEST_F(ConfigTest, FailedCreateIsReportedAndLeavesNoFile) {
  std::string path = dir.file("missing-dir/satchel.cfg");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(110, write_config(path));
  EXPECT_EQ("\xE2\x96\xA0 Error create config file " + path + "\n",
            ::testing::internal::GetCapturedStdout());

  std::string directory = dir.file("a-directory");
  std::filesystem::create_directory(directory);
  ::testing::internal::CaptureStdout();
  // The name is already taken by a directory, so the file cannot be put in place and the write
  // must fail without harming what stands there.
  EXPECT_EQ(110, write_config(directory));
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::is_directory(directory));
  // The directory made above is the only entry, so the failed writes left no temporary file and
  // did not create "missing-dir".
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator()));
}

// A write that fails half-way (here: the file size limit) keeps the old file whole.
TEST_F(ConfigTest, FailedWriteKeepsTheOldFile) {
  std::string path = dir.file("satchel.cfg");
  write_file(path, "old contents");
  struct rlimit old_limit;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
  struct rlimit small = old_limit;
  // The header alone needs 786 bytes, so the write is bound to fail part of the way. Only the soft
  // limit is lowered, which lets the process raise it again without privileges.
  small.rlim_cur = 100;
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error instead, and that is the path to be tested.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  ::testing::internal::CaptureStdout();
  int result = write_config(path);
  std::string printed = ::testing::internal::GetCapturedStdout();
  // The limit holds for the whole process, so it is lifted before any check that could fail and
  // need to write output.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(110, result);
  EXPECT_EQ("\xE2\x96\xA0 Error create config file " + path + "\n", printed);
  EXPECT_EQ("old contents", read_file(path));
  // One entry means that no partly written file was left beside the old one.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator()));
}

TEST_F(ConfigTest, CopyGivesIndependentTexts) {
  Config copy;
  copy_config(copy, live_config());
  // Each side gets a change the other must not show: a spare archiver slot in the copy and the
  // temporary directory in the live record.
  copy.command_sets[1].archivers[kLha][7] = "spare";
  live_config().command_sets[0].temp_dir = "/var/tmp";
  EXPECT_EQ("$XDG_CACHE_HOME/satchel", copy.command_sets[0].temp_dir);
  EXPECT_EQ("", live_config().command_sets[1].archivers[kLha][7]);
}

}  // namespace
