// Every real archive fixture listed by the readers, compared with what lsar reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "archive/directory_list.h"
#include "archive_fixtures.h"
#include "test_paths.h"

namespace {

using bramble::ArchiveEntry;

// The common form in which an entry from our readers and a row from lsar are compared. Equality
// covers all four fields, with the date as text, so both sides must format it identically.
struct Listed {
  std::string name;
  std::uint64_t size = 0;
  std::uint64_t packed = 0;
  std::string date;
  bool operator==(const Listed&) const = default;
};

// GoogleTest uses this to print the rows when a comparison fails; without it they would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Listed& l) {
  return out << l.name << " " << l.size << "/" << l.packed << " " << l.date;
}

// Both sides in one spelling: '/' between directories, no trailing '/'.
std::string normal_name(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  while (!name.empty() && name.back() == '/') name.pop_back();
  return name;
}

// The date word holds years since 1980 in the top 7 bits, then 4 bits of month and 5 of day; the
// time word holds hours, minutes and seconds halved. For example 0x285D and 0x53D6 give
// "2000-02-29 10:30:44": 20 years, month 2, day 29, and 22 * 2 seconds. Odd seconds cannot be
// represented.
std::string dos_date_text(const ArchiveEntry& e) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", 1980 + (e.dos_date >> 9),
                (e.dos_date >> 5) & 15, e.dos_date & 31, e.dos_time >> 11, (e.dos_time >> 5) & 63,
                (e.dos_time & 31) * 2);
  return text;
}

// Runs lsar through a shell, with the script turning its JSON into one tab-separated line per
// entry. TZ is set for the command too, so that both sides show times in UTC. If the pipe cannot
// be opened the result is empty, which fails the comparison instead of skipping it.
std::vector<Listed> lsar_listing(const std::string& archive, bool with_directories) {
  const std::string script = test_paths::source_dir() + "/tests/library/archive/lsar_listing.py";
  const std::string command = "TZ=UTC lsar -j '" + archive + "' | python3 '" + script + "'";
  std::vector<Listed> rows;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return rows;
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  pclose(pipe);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name, size, packed, date, directory;
    std::getline(fields, name, '\t');
    std::getline(fields, size, '\t');
    std::getline(fields, packed, '\t');
    std::getline(fields, date, '\t');
    std::getline(fields, directory, '\t');
    // Directories are dropped here for readers that do not list them, as the ARJ and RAR cases
    // below require.
    if (directory == "1" && !with_directories) continue;
    rows.push_back({normal_name(name), std::stoull(size), std::stoull(packed), date});
  }
  return rows;
}

// An empty path marks an absent shared fixture and skips the case.
struct ListingCase {
  const char* name;
  std::string path;
  bramble::ArchiveWalker walker;
  bool lists_directories;
  std::size_t expected_entries;
};

class LsarListing : public ::testing::TestWithParam<ListingCase> {
 protected:
  // The level-2 LHA times are Unix times, turned into DOS times in local time.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // An unset TZ and an empty one can mean different zones, so had_tz_ records which it was and
    // TearDown removes the variable or restores its text accordingly. tzset makes the C library
    // take up each change.
    saved_tz_ = tz ? tz : "";
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (had_tz_)
      setenv("TZ", saved_tz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_tz_;
  bool had_tz_ = false;
};

// The vectors are compared element by element, so the order of entries must agree as well. The
// fixed count catches the case where both sides lose the same entries or come out empty.
TEST_P(LsarListing, NamesSizesAndDatesAgree) {
  const ListingCase& c = GetParam();
  if (c.path.empty()) GTEST_SKIP() << "shared fixtures absent";
  std::vector<ArchiveEntry> entries;
  ASSERT_EQ(bramble::read_directory(c.path.c_str(), c.walker, entries), 0);
  std::vector<Listed> ours;
  for (const ArchiveEntry& e : entries)
    ours.push_back({normal_name(e.name), e.unpacked, e.packed, dos_date_text(e)});
  EXPECT_EQ(ours, lsar_listing(c.path, c.lists_directories));
  EXPECT_EQ(ours.size(), c.expected_entries);
}

using archive_fixtures::local;
using archive_fixtures::shared;

INSTANTIATE_TEST_SUITE_P(
    RealArchives, LsarListing,
    ::testing::Values(
        ListingCase{"zip_mixed", local("mixed.zip"), bramble::walk_zip, true, 4},
        ListingCase{"zip_piped", local("piped.zip"), bramble::walk_zip, true, 2},
        ListingCase{"zip64", local("zip64.zip"), bramble::walk_zip, true, 1},
        ListingCase{"zip_encrypted", local("encrypted.zip"), bramble::walk_zip, true, 1},
        ListingCase{"arj", local("mail.arj"), bramble::walk_arj, false, 2},
        ListingCase{"lha_level0", local("level0.lzh"), bramble::walk_lha, true, 3},
        ListingCase{"lha_level1", local("level1.lzh"), bramble::walk_lha, true, 3},
        ListingCase{"lha_level2", local("level2.lzh"), bramble::walk_lha, true, 3},
        ListingCase{"rar_unicode", shared("rar-unicode.rar"), bramble::walk_rar, false, 2},
        ListingCase{"rar_solid", shared("rar4-solid.rar"), bramble::walk_rar, false, 2},
        ListingCase{"rar2", shared("rar2-two-members.rar"), bramble::walk_rar, false, 2}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return info.param.name; });

}  // namespace
