// The archive directory exports: the list they build, its display lines and the progress
// callback.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/directory_list.h"
#include "archive_fixtures.h"
#include "bramble.h"

namespace {

using archive_fixtures::local;
using archive_fixtures::shared;

// The two sizes arrive as ready-made text, so padding and '.' grouping are the reader's work. The
// percentage, the date as day-month-year and the time are integers. The name is padded to 29
// columns and cut there, which keeps every line the same width.
const char* const program_format = "%s %s  %3d%%  %02d-%02d-%02d  %02d:%02d:%02d  %-29.29s";

// Copies the texts so that they outlive the list. A null text becomes "(null)", because building a
// std::string from a null pointer is undefined.
std::vector<std::string> texts(const ListNode* node) {
  std::vector<std::string> out;
  for (; node; node = node->next) out.push_back(node->text ? node->text : "(null)");
  return out;
}

// The display lines go first: once MLISTFREE has run, the nodes can no longer be walked to reach
// them.
void free_with_lines(ListNode** list) {
  for (ListNode* node = *list; node; node = node->next) std::free(node->data);
  MLISTFREE(list);
}

TEST(DirectoryList, DisplayLinesFollowTheCallersFormat) {
  ListNode* list = nullptr;
  ASSERT_EQ(FREADZIP(&list, local("mixed.zip").c_str(), program_format, nullptr), 0);
  std::vector<std::string> lines;
  for (ListNode* node = list; node; node = node->next)
    lines.push_back(static_cast<const char*>(node->data));
  const std::vector<std::string> expected = {
      "         60         60    0%  29-02-00  10:30:44  0000fff0.pkt                 ",
      "         33         33    0%  29-02-00  10:30:44  read me.txt                  ",
      "          0          0    0%  29-02-00  10:30:44  docs/                        ",
      "      1.942        236   88%  29-02-00  10:30:44  docs/notes.txt               ",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(texts(list),
            (std::vector<std::string>{"0000fff0.pkt", "read me.txt", "docs/", "docs/notes.txt"}));
  free_with_lines(&list);
}

// The same list goes through a failed and then a successful read. The failed open returns 2 and
// leaves the old node in place; the second call replaces that node instead of appending to it.
TEST(DirectoryList, EmptiesTheListOnlyOnceTheArchiveIsOpen) {
  ListNode* list = nullptr;
  MLISTADD(&list, 5, "left from before", nullptr);
  EXPECT_EQ(FREADARJ(&list, local("no-such.arj").c_str(), nullptr, nullptr), 2);
  EXPECT_EQ(texts(list), std::vector<std::string>{"left from before"});
  ASSERT_EQ(FREADARJ(&list, local("mail.arj").c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"0000fff0.pkt", "sub/file.txt"}));
  EXPECT_EQ(list->data, nullptr);  // no format, no display line
  EXPECT_EQ(list->kind, 0);
  MLISTFREE(&list);
}

// The callback receives nothing but a count, so its calls are collected in a variable outside the
// test. Each case must clear it before calling a reader.
std::vector<std::uint16_t> progress_calls;
void record_progress(std::uint16_t count) {
  progress_calls.push_back(count);
}

struct ExportCase {
  const char* name;
  int (*reader)(ListNode**, const char*, const char*, FREADPROGRESS);
  std::string path;
  std::size_t entries;
  std::uint16_t last_progress;
};

class ReaderExport : public ::testing::TestWithParam<ExportCase> {};

// The format "%s" uses just the first of the values passed, but each entry still gets a display
// line, hence free_with_lines at the end. Counts may repeat but must not go down.
TEST_P(ReaderExport, ListsAndReportsProgress) {
  const ExportCase& c = GetParam();
  if (c.path.empty()) GTEST_SKIP() << "shared fixtures absent";
  ListNode* list = nullptr;
  progress_calls.clear();
  ASSERT_EQ(c.reader(&list, c.path.c_str(), "%s", record_progress), 0);
  EXPECT_EQ(texts(list).size(), c.entries);
  ASSERT_FALSE(progress_calls.empty());
  EXPECT_EQ(progress_calls.back(), c.last_progress);
  for (std::size_t i = 1; i < progress_calls.size(); ++i)
    EXPECT_LE(progress_calls[i - 1], progress_calls[i]);
  free_with_lines(&list);
}

// ZIP counts the headers visited (the end record and each entry); the others count the
// entries listed so far plus one, once per header.
INSTANTIATE_TEST_SUITE_P(
    Exports, ReaderExport,
    ::testing::Values(ExportCase{"zip", FREADZIP, local("mixed.zip"), 4, 5},
                      ExportCase{"arj", FREADARJ, local("mail.arj"), 2, 3},
                      ExportCase{"lha", FREADLHA, local("level2.lzh"), 3, 4},
                      ExportCase{"rar", FREADRAR, shared("rar-unicode.rar"), 2, 3}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return info.param.name; });

// The first 151 bytes must be intact, so the cut falls at the end of the name. Finding "notes.txt"
// afterwards shows that the reader steps over the name by its stored length, not by the 259 bytes
// kept.
TEST(DirectoryList, ANameOver259BytesIsCutAndTheNextEntryStillListed) {
  ListNode* list = nullptr;
  ASSERT_EQ(FREADZIP(&list, local("longname.zip").c_str(), nullptr, nullptr), 0);
  const std::vector<std::string> names = texts(list);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].size(), 259u);
  EXPECT_EQ(names[0].substr(0, 151), std::string(150, 'd') + "/");
  EXPECT_EQ(names[1], "notes.txt");
  MLISTFREE(&list);
}

// The packed share is rounded down before it is taken from 100: 236 * 100 / 1942 gives 12, so 88.
// In the last case max / 4 is itself rounded down, so the share is just under 25, counts as 24 and
// leaves 76.
TEST(DirectoryList, SavingInPercent) {
  const std::uint64_t max = UINT64_MAX;
  EXPECT_EQ(bramble::saving_percent(1942, 236), 88);
  EXPECT_EQ(bramble::saving_percent(60, 60), 0);
  EXPECT_EQ(bramble::saving_percent(33, 35), 0);  // grew
  EXPECT_EQ(bramble::saving_percent(0, 0), 0);
  EXPECT_EQ(bramble::saving_percent(max, max / 4), 76);  // packed * 100 does not overflow
}

}  // namespace
