// Real archives with one field made to point past the end, or with a broken header: each
// reader stops with 11 at once and keeps the entries before the damage. Also RAR headers
// patched to tell directories from files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "archive/directory_list.h"
#include "archive_fixtures.h"
#include "temp_dir.h"

namespace {

using archive_fixtures::local;
using archive_fixtures::shared;
using test_files::read_file;
using test_files::TempDir;
using test_files::write_file;

const std::string huge32("\xF0\xFF\xFF\xFF", 4);  // wraps to a step backwards in 32 bits

// The archive's bytes with `bytes` written `offset` bytes after the header that `header_at`
// finds in them.
using HeaderFinder = std::function<std::size_t(const std::string&)>;

struct DamageCase {
  const char* name;
  std::string archive;
  HeaderFinder header_at;
  std::size_t offset;
  std::string bytes;
  bramble::ArchiveWalker walker;
  std::size_t kept;
  int result = 11;
};

// ZIP: the central directory entry of a name; the end record.
HeaderFinder zip_central(const std::string& name) {
  return [name](const std::string& d) { return d.rfind(std::string("PK\1\2", 4), d.rfind(name)); };
}
std::size_t zip_end(const std::string& d) {
  return d.rfind(std::string("PK\5\6", 4));
}
// ARJ: the header whose name this is.
HeaderFinder arj_header(const std::string& name) {
  return [name](const std::string& d) { return d.rfind("\x60\xEA", d.find(name)); };
}
// LHA level 0 and 1: the name follows 22 bytes of header.
HeaderFinder lha_header(const std::string& name) {
  return [name](const std::string& d) { return d.find(name) - 22; };
}
// RAR: the name follows 32 bytes of file header.
HeaderFinder rar_header(const std::string& name) {
  return [name](const std::string& d) { return d.find(name) - 32; };
}

class DamagedArchive : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedArchive, GivesItsResultWithTheEntriesBefore) {
  const DamageCase& c = GetParam();
  if (c.archive.empty()) GTEST_SKIP() << "shared fixtures absent";
  std::string data = read_file(c.archive);
  const std::size_t at = c.header_at(data);
  ASSERT_LT(at, data.size());
  data.replace(at + c.offset, c.bytes.size(), c.bytes);
  TempDir dir;
  write_file(dir.file("damaged"), data);
  std::vector<bramble::ArchiveEntry> entries;
  EXPECT_EQ(bramble::read_directory(dir.file("damaged").c_str(), c.walker, entries), c.result);
  EXPECT_EQ(entries.size(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedArchive,
    ::testing::Values(
        DamageCase{"zip_name_length_past_end", local("mixed.zip"), zip_central("read me.txt"), 28,
                   std::string("\xFF\xFF", 2), bramble::walk_zip, 1},
        DamageCase{"zip_more_entries_than_stored", local("mixed.zip"), zip_end, 8,
                   std::string("\xFE\xFF", 2), bramble::walk_zip, 4},
        DamageCase{"zip_directory_past_end", local("mixed.zip"), zip_end, 16, huge32,
                   bramble::walk_zip, 0},
        DamageCase{"arj_packed_size_past_end", local("mail.arj"), arj_header("sub/file.txt"), 16,
                   huge32, bramble::walk_arj, 1},
        DamageCase{"arj_header_over_2600_bytes", local("mail.arj"), arj_header("sub/file.txt"), 2,
                   std::string("\x29\x0A", 2), bramble::walk_arj, 1},
        DamageCase{"arj_extended_header_past_end", local("mail.arj"), arj_header("0000fff0.pkt"),
                   68, std::string("\xFF\xFF", 2), bramble::walk_arj, 0},
        DamageCase{"lha0_packed_size_past_end", local("level0.lzh"), lha_header("notes.txt"), 7,
                   huge32, bramble::walk_lha, 1},
        DamageCase{"lha1_extended_header_past_data", local("level1.lzh"), lha_header("notes.txt"),
                   33, std::string("\xFF\x7F", 2), bramble::walk_lha, 1},
        DamageCase{"lha2_header_size_past_end", local("level2.lzh"),
                   [](const std::string& d) { return d.find("-lh5-", 10) - 2; }, 0,
                   std::string("\xFF\xFF", 2), bramble::walk_lha, 1},
        DamageCase{"lha_level_3", local("level2.lzh"),
                   [](const std::string& d) { return d.find("-lh0-") - 2; }, 20,
                   std::string("\x03", 1), bramble::walk_lha, 2},
        DamageCase{"rar_packed_size_past_end", shared("rar4-solid.rar"), rar_header("testfile.jpg"),
                   7, huge32, bramble::walk_rar, 1},
        DamageCase{"rar_head_size_below_7", shared("rar4-solid.rar"), rar_header("testfile.jpg"), 5,
                   std::string("\x03\x00", 2), bramble::walk_rar, 1},
        DamageCase{"rar_unknown_block_type", shared("rar2-two-members.rar"), rar_header("b.txt"), 2,
                   std::string("\x99", 1), bramble::walk_rar, 1}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// A Unix host's attribute word is a file mode: 0x10 there is group write, not a directory.
INSTANTIATE_TEST_SUITE_P(
    RarDirectories, DamagedArchive,
    ::testing::Values(
        DamageCase{"unix_mode_0664_is_a_file", shared("rar2-two-members.rar"), rar_header("b.txt"),
                   28, std::string("\xB4\x81\0\0", 4), bramble::walk_rar, 2, 0},
        DamageCase{"dos_directory_attribute", shared("rar4-solid.rar"), rar_header("testfile.jpg"),
                   28, std::string("\x10\0\0\0", 4), bramble::walk_rar, 1, 0},
        DamageCase{"directory_flags", shared("rar2-two-members.rar"), rar_header("b.txt"), 3,
                   std::string("\xE0\x80", 2), bramble::walk_rar, 1, 0}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(DamagedArchive, AnLhaArchiveWithoutItsEndByteListsEveryEntry) {
  std::string data = read_file(local("level0.lzh"));
  ASSERT_EQ(data.back(), '\0');
  data.pop_back();
  TempDir dir;
  write_file(dir.file("cut.lzh"), data);
  std::vector<bramble::ArchiveEntry> entries;
  EXPECT_EQ(bramble::read_directory(dir.file("cut.lzh").c_str(), bramble::walk_lha, entries), 11);
  EXPECT_EQ(entries.size(), 3u);
}

}  // namespace
