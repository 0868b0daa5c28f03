// FREADARCHIVE: one reader for every kind, a count that does not wrap, a progress that stops
// the walk, names kept whole past a NUL, members split across volumes; and the size columns of
// the display line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive_entry.h"
#include "archive/directory_list.h"
#include "archive_fixtures.h"
#include "bramble.h"
#include "crafted_zip.h"
#include "temp_dir.h"

namespace {

using test_zips::crafted_zip;
using test_zips::ZipMember;

struct Listing {
  ~Listing() { MLISTFREE(&list); }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ListNode* n = list; n != nullptr; n = n->next) out.push_back(n->text);
    return out;
  }
  std::vector<int> kinds() const {
    std::vector<int> out;
    for (const ListNode* n = list; n != nullptr; n = n->next) out.push_back(n->kind);
    return out;
  }
  ListNode* list = nullptr;
};

std::vector<std::uint32_t> seen_counts;
std::uint32_t stop_at = 0;
int record_count(std::uint32_t count) {
  seen_counts.push_back(count);
  return count == stop_at ? 1 : 0;
}

// More members than 16 bits count, in a ZIP with its ZIP64 end records.
TEST(ArchiveListing, CountsPastSixteenBitsAndStopsWhenAsked) {
  constexpr std::uint32_t kMembers = 70000;
  std::vector<ZipMember> members(kMembers);
  for (std::uint32_t i = 0; i < kMembers; ++i) members[i].name = "m" + std::to_string(i) + ".pkt";
  test_files::TempDir dir;
  const std::string path = dir.file("many.zip");
  test_files::write_file(path, crafted_zip(members));

  Listing all;
  seen_counts.clear();
  stop_at = 0;
  ASSERT_EQ(FREADARCHIVE(&all.list, path.c_str(), FKIND_ZIP, nullptr, record_count), 0);
  EXPECT_EQ(all.texts().size(), kMembers);
  EXPECT_EQ(all.texts().back(), "m69999.pkt");
  ASSERT_EQ(seen_counts.size(), kMembers);
  EXPECT_EQ(seen_counts[65536], 65537u);
  EXPECT_EQ(seen_counts.back(), kMembers);

  // Stopped before the 66,000th entry: 1, and the entries before it are kept.
  Listing stopped;
  stop_at = 66000;
  EXPECT_EQ(FREADARCHIVE(&stopped.list, path.c_str(), FKIND_ZIP, nullptr, record_count), 1);
  EXPECT_EQ(stopped.texts().size(), 65999u);

  Listing other;
  EXPECT_EQ(FREADARCHIVE(&other.list, path.c_str(), FKIND_PACKET, nullptr, nullptr), 11);
  EXPECT_EQ(FREADARCHIVE(&other.list, dir.file("none.zip").c_str(), FKIND_ZIP, nullptr, nullptr),
            2);
}

// Two members listed alike before: the one whose name goes on after a NUL keeps the rest, is
// marked, and each is extracted by its own listed name.
TEST(ArchiveListing, ANulInsideAZipNameKeepsTheNamesApart) {
  test_files::TempDir dir;
  const std::string path = dir.file("nul.zip");
  test_files::write_file(path, crafted_zip({{std::string("report.pkt\0hidden", 17), "hidden data"},
                                            {"report.pkt", "plain data"}}));
  Listing listing;
  ASSERT_EQ(FREADARCHIVE(&listing.list, path.c_str(), FKIND_ZIP, nullptr, nullptr), 0);
  const std::string long_nul = "report.pkt\xC0\x80hidden";
  EXPECT_EQ(listing.texts(), (std::vector<std::string>{long_nul, "report.pkt"}));
  EXPECT_EQ(listing.kinds(), (std::vector<int>{FENTRY_NUL_IN_NAME, 0}));

  ASSERT_EQ(mkdir(dir.file("out").c_str(), 0755), 0);
  ASSERT_EQ(FUNZIP(path.c_str(), "report.pkt", dir.file("out").c_str()), 0);
  EXPECT_EQ(test_files::read_file(dir.file("out/report.pkt")), "plain data");
  ASSERT_EQ(FUNZIP(path.c_str(), long_nul.c_str(), dir.file("out").c_str()), 0);
  EXPECT_EQ(test_files::read_file(dir.file("out/" + long_nul)), "hidden data");
  EXPECT_EQ(test_files::read_file(dir.file("out/report.pkt")), "plain data");
}

// A file split by arj over volumes is marked in each; a whole one is not.
TEST(ArchiveListing, MembersSplitAcrossArjVolumesAreMarked) {
  test_files::TempDir dir;
  std::string noise(150000, '\0');
  std::uint32_t seed = 12345;
  for (char& c : noise) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  test_files::write_file(dir.file("big.bin"), noise);
  test_files::write_file(dir.file("small.txt"), "small");
  const std::string pack = "cd '" + dir.path() +
                           "' && arj a -y -v60K set.arj small.txt big.bin >/dev/null 2>&1 && "
                           "arj a -y whole.arj small.txt >/dev/null 2>&1";
  ASSERT_EQ(std::system(pack.c_str()), 0);

  Listing first;
  ASSERT_EQ(FREADARCHIVE(&first.list, dir.file("set.arj").c_str(), FKIND_ARJ, nullptr, nullptr), 0);
  EXPECT_EQ(first.texts(), (std::vector<std::string>{"small.txt", "big.bin"}));
  EXPECT_EQ(first.kinds(), (std::vector<int>{0, FENTRY_CONTINUED}));
  Listing second;
  ASSERT_EQ(FREADARCHIVE(&second.list, dir.file("set.a01").c_str(), FKIND_ARJ, nullptr, nullptr),
            0);
  EXPECT_EQ(second.kinds(), (std::vector<int>{FENTRY_CONTINUED}));
  Listing whole;
  ASSERT_EQ(FREADARCHIVE(&whole.list, dir.file("whole.arj").c_str(), FKIND_ARJ, nullptr, nullptr),
            0);
  EXPECT_EQ(whole.kinds(), (std::vector<int>{0}));
}

// The size columns: 11 characters unpacked, 10 packed; a size too long for them in a unit.
TEST(ArchiveListing, SizesTooLongForTheirColumnsTakeAUnit) {
  const struct {
    std::uint64_t size;
    const char* unpacked;
    const char* packed;
  } cases[] = {
      {99999999, " 99.999.999", "99.999.999"},    {100000000, "100.000.000", "   97.657K"},
      {999999999, "999.999.999", "  976.563K"},   {1000000000, "   976.563K", "  976.563K"},
      {3000000000u, " 2.929.688K", "2.929.688K"}, {1ull << 40, " 1.048.576M", "1.048.576M"},
      {UINT64_MAX, "16.777.216T", "   16.384P"},
  };
  for (const auto& c : cases) {
    bramble::ArchiveEntry entry;
    entry.unpacked = c.size;
    entry.packed = c.size;
    char* line = bramble::display_line("[%s][%s]", entry);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line), std::string("[") + c.unpacked + "][" + c.packed + "]") << c.size;
    std::free(line);
  }
}

}  // namespace
