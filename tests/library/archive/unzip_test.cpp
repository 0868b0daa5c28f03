// The internal unzip: members extracted byte for byte as unzip -p gives them, and every
// refusal and failure leaving no new file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "archive_fixtures.h"
#include "bramble.h"
#include "temp_dir.h"

namespace {

using archive_fixtures::local;
using archive_fixtures::shared;
using test_files::read_file;
using test_files::TempDir;
using test_files::write_file;

std::string unzip_p(const std::string& archive, const std::string& member) {
  const std::string command = "unzip -p '" + archive + "' '" + member + "'";
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::size_t file_count(const std::string& dir) {
  std::size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    (void)entry;
    ++n;
  }
  return n;
}

// The central directory entry of a name: its signature lies 46 bytes before the name.
std::size_t central_entry(const std::string& data, const std::string& name) {
  return data.rfind(std::string("PK\x01\x02", 4), data.rfind(name));
}

struct ExtractCase {
  const char* name;
  std::string archive;
  std::string member;       // as asked for
  std::string stored_name;  // as unzip knows it
  std::string output;       // the file made in the destination
};

class Extract : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(Extract, MatchesUnzipByteForByte) {
  const ExtractCase& c = GetParam();
  if (c.archive.empty()) GTEST_SKIP() << "shared fixtures absent";
  TempDir dir;
  ASSERT_EQ(FUNZIP(c.archive.c_str(), c.member.c_str(), dir.path().c_str()), 0);
  const std::string expected = unzip_p(c.archive, c.stored_name);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(read_file(dir.file(c.output)), expected);
  EXPECT_EQ(file_count(dir.path()), 1u);  // no work file left over
}

INSTANTIATE_TEST_SUITE_P(
    Members, Extract,
    ::testing::Values(
        ExtractCase{"stored", local("mixed.zip"), "0000fff0.pkt", "0000fff0.pkt", "0000fff0.pkt"},
        ExtractCase{"stored_with_space", local("mixed.zip"), "read me.txt", "read me.txt",
                    "read me.txt"},
        ExtractCase{"deflated_in_directory_other_case", local("mixed.zip"), "DOCS/Notes.TXT",
                    "docs/notes.txt", "notes.txt"},
        ExtractCase{"data_descriptors", local("piped.zip"), "notes.txt", "notes.txt", "notes.txt"},
        ExtractCase{"zip64", local("zip64.zip"), "notes.txt", "notes.txt", "notes.txt"},
        ExtractCase{"mail_bundle", shared("00000001.we0"), "0d73f767.pkt", "0d73f767.pkt",
                    "0d73f767.pkt"}),
    [](const ::testing::TestParamInfo<ExtractCase>& info) { return info.param.name; });

TEST(Unzip, GivesTheMemberItsDateAndTime) {
  TempDir dir;
  ASSERT_EQ(FUNZIP(local("mixed.zip").c_str(), "docs/notes.txt", dir.path().c_str()), 0);
  struct stat st {};
  ASSERT_EQ(stat(dir.file("notes.txt").c_str(), &st), 0);
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  // The DOS time of 2000-02-29 10:30:44, read as local time.
  EXPECT_EQ(tm.tm_year, 100);
  EXPECT_EQ(tm.tm_mon, 1);
  EXPECT_EQ(tm.tm_mday, 29);
  EXPECT_EQ(tm.tm_hour, 10);
  EXPECT_EQ(tm.tm_min, 30);
  EXPECT_EQ(tm.tm_sec, 44);
}

struct RefusalCase {
  const char* name;
  std::string archive_bytes;  // written to a file; empty: the archive is missing
  std::string member;
  int result;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, LeavesNoFileBehind) {
  const RefusalCase& c = GetParam();
  TempDir dir;
  TempDir out;
  std::string archive = dir.file("archive.zip");
  if (!c.archive_bytes.empty()) write_file(archive, c.archive_bytes);
  EXPECT_EQ(FUNZIP(archive.c_str(), c.member.c_str(), out.path().c_str()), c.result);
  EXPECT_EQ(file_count(out.path()), 0u);
}

std::string mixed() {
  return read_file(local("mixed.zip"));
}

// mixed.zip with bytes written at offset into the central directory entry of name.
std::string central_patched(const std::string& name, std::size_t offset, const std::string& bytes) {
  std::string data = mixed();
  data.replace(central_entry(data, name) + offset, bytes.size(), bytes);
  return data;
}

// The last byte of notes.txt's deflated data changed.
std::string damaged_data() {
  std::string data = mixed();
  const std::size_t local = data.find("docs/notes.txtUT");
  const std::size_t next_header = data.find("PK\x01\x02", local);
  data[next_header - 1] = static_cast<char>(data[next_header - 1] ^ 0x55);
  return data;
}

// The first stored name renamed (same length) to a dot-dot path.
std::string dot_dot_name() {
  std::string data = mixed();
  for (std::size_t at = 0; (at = data.find("0000fff0.pkt", at)) != std::string::npos; at += 12)
    data.replace(at, 12, "0000000/x/..");
  return data;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"missing_archive", "", "a", 110},
        RefusalCase{"no_such_member", mixed(), "nothere.txt", 2},
        RefusalCase{"directory_entry", mixed(), "docs/", 2},
        RefusalCase{"encrypted", read_file(local("encrypted.zip")), "notes.txt", 1},
        // The method (offset 10) changed to 6, implode.
        RefusalCase{"other_method", central_patched("docs/notes.txt", 10, std::string("\x06\0", 2)),
                    "docs/notes.txt", 1},
        // The recorded size (offset 24) cut to 100 bytes.
        RefusalCase{"inflates_past_recorded_size",
                    central_patched("docs/notes.txt", 24, std::string("\x64\0\0\0", 4)),
                    "docs/notes.txt", 11},
        RefusalCase{"damaged_deflate_data", damaged_data(), "docs/notes.txt", 11},
        // A stored member claiming more data than the archive holds.
        RefusalCase{"stored_data_cut_short",
                    central_patched("read me.txt", 24, std::string("\0\0\1\0", 4)), "read me.txt",
                    11},
        RefusalCase{"name_reduces_to_dot_dot", dot_dot_name(), "0000000/x/..", 110},
        RefusalCase{"not_a_zip", "just some text, no end record", "a", 11}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(Unzip, AFailedExtractionKeepsTheFileItWouldReplace) {
  TempDir dir;
  TempDir out;
  const std::string archive = dir.file("archive.zip");
  write_file(archive, damaged_data());
  write_file(out.file("notes.txt"), "the old notes");
  EXPECT_EQ(FUNZIP(archive.c_str(), "docs/notes.txt", out.path().c_str()), 11);
  EXPECT_EQ(read_file(out.file("notes.txt")), "the old notes");
  EXPECT_EQ(file_count(out.path()), 1u);
  // A good extraction replaces it.
  ASSERT_EQ(FUNZIP(local("mixed.zip").c_str(), "docs/notes.txt", out.path().c_str()), 0);
  EXPECT_EQ(read_file(out.file("notes.txt")), unzip_p(local("mixed.zip"), "docs/notes.txt"));
}

TEST(Unzip, TheExactNameWinsOverOneDifferingInCase) {
  TempDir src;
  write_file(src.file("Case.txt"), "upper");
  write_file(src.file("case.txt"), "lower");
  const std::string archive = src.file("pair.zip");
  ASSERT_EQ(std::system(("cd '" + src.path() + "' && zip -q pair.zip Case.txt case.txt").c_str()),
            0);
  struct Case {
    const char* asked;
    const char* stored;  // the output file's name
    const char* content;
  };
  // Without an exact match the first name equal but for case is taken, as before.
  for (const Case& c :
       {Case{"case.txt", "case.txt", "lower"}, Case{"Case.txt", "Case.txt", "upper"},
        Case{"CASE.TXT", "Case.txt", "upper"}}) {
    TempDir out;
    ASSERT_EQ(FUNZIP(archive.c_str(), c.asked, out.path().c_str()), 0) << c.asked;
    EXPECT_EQ(read_file(out.file(c.stored)), c.content) << c.asked;
    EXPECT_EQ(file_count(out.path()), 1u);
  }
}

TEST(Unzip, AnOutputPathTooLongForItsBufferIsRefused) {
  TempDir out;
  const std::string deep = out.path() + "/" + std::string(5000, 'x');
  EXPECT_EQ(FUNZIP(local("mixed.zip").c_str(), "read me.txt", deep.c_str()), 110);
}

}  // namespace
