// Archive lists as a user meets them in odd and hostile bundles: a listing too long to wait
// for, names holding a NUL or a newline, members the internal unzip fails on, years on both
// sides of 2000, sizes of a gigabyte and more, files split across ARJ volumes.
#include "archive_terminal_fixture.h"
#include "crafted_zip.h"

namespace {

using namespace archive_terminal;
using test_zips::crafted_zip;
using test_zips::ZipMember;

class ArchiveListingTerminal : public ArchiveTerminal {
 protected:
  void write_zip(const std::string& name, const std::vector<ZipMember>& members) {
    test_files::write_file(dir.file(name), crafted_zip(members));
  }
  std::string screen() { return term.screen_text(); }
};

TEST_F(ArchiveListingTerminal, EscStopsALongListingAndTheFileBrowserComesBack) {
  // Long enough that the listing is still going when Esc comes right after Enter.
  std::vector<ZipMember> members(400000);
  for (std::size_t i = 0; i < members.size(); ++i) members[i].name = std::to_string(i) + ".pkt";
  write_zip("out/big.zip", members);
  start("", true, {}, "out");
  ASSERT_TRUE(shows("R/O Sys Hid")) << term.dump();
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(kStatusRow, " big.zip")) << term.dump();
  press(VTERM_KEY_ENTER);
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(shows("Listing stopped.")) << term.dump();
  ASSERT_TRUE(row_is(kStatusRow, " big.zip")) << term.dump();
  EXPECT_TRUE(shows("R/O Sys Hid"));
  EXPECT_EQ(screen().find("ZIP: "), std::string::npos) << term.dump();
  // The key that closes the notice does nothing else.
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] { return screen().find("Listing stopped.") == std::string::npos; }))
      << term.dump();
  f(10);
  test_terminal::expect_clean_exit(term);
}

// "report.pkt", NUL, "hidden" was listed, viewed and deleted as "report.pkt".
TEST_F(ArchiveListingTerminal, ANulInAZipNameShowsAndOnlyTheChosenMemberIsTaken) {
  const std::string hidden_name("report.pkt\0hidden", 17);
  write_zip("nul.zip", {{hidden_name, packet_with("The hidden one")},
                        {"report.pkt", packet_with("The plain one")}});
  start("nul.zip", true, {}, "out");
  ASSERT_TRUE(row_is(kStatusRow, " report.pkt")) << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow).substr(50), "report.pkt");
  EXPECT_EQ(term.row_text(kFirstRow + 1).substr(50), "report.pkt\u2400hidden");
  view_packet("The plain one");
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(kStatusRow, " report.pkt\u2400hidden")) << term.dump();
  view_packet("The hidden one");

  // Neither can be handed to zip or unzip without reaching the other: refused, both stay.
  const struct {
    VTermKey move;
    const char* why;
  } refusals[] = {{VTERM_KEY_END, "holds a NUL byte"}, {VTERM_KEY_HOME, "would take both"}};
  for (const auto& refusal : refusals) {
    press(refusal.move);
    press(VTERM_KEY_DEL);
    ASSERT_TRUE(shows("Selected 1 file.")) << term.dump();
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(shows(refusal.why)) << term.dump();
    press(VTERM_KEY_ENTER);
    f(4);
    ASSERT_TRUE(shows("[ Unpack ]")) << term.dump();
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(shows(refusal.why)) << term.dump();
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  }
  f(10);
  test_terminal::expect_clean_exit(term);
  EXPECT_EQ(tree_under(dir.file("out")), std::vector<std::string>{});
  EXPECT_EQ(
      std::system(("test \"$(unzip -Z1 '" + dir.file("nul.zip") + "' | wc -l)\" = 2").c_str()), 0);
}

TEST_F(ArchiveListingTerminal, FailuresOfTheInternalUnzipAreShown) {
  write_zip("bad.zip", {{"bad.pkt", packet_with("Damaged"), 0x5A21, 0x6000, 0, true},
                        {std::string(255, 'n') + ".pkt", packet_with("Long")},
                        {"good.pkt", packet_with("Good")}});
  // No outside unzip to fall back on: what is shown comes from the internal one.
  start("bad.zip", true, {"PATH=" + dir.file("home")});
  ASSERT_TRUE(row_is(kStatusRow, " bad.pkt")) << term.dump();
  // In name order: bad.pkt, good.pkt, nnn...pkt.
  const struct {
    int down;
    const char* code;
    const char* meaning;
  } failures[] = {{0, "return code: 11", "CRC does not match"},
                  {2, "return code: 110", "too long"}};
  for (const auto& failure : failures) {
    press(VTERM_KEY_DOWN, failure.down);
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(shows(failure.code)) << term.dump();
    EXPECT_TRUE(shows(failure.meaning)) << term.dump();
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  }
  press(VTERM_KEY_UP);
  ASSERT_TRUE(row_is(kStatusRow, " good.pkt")) << term.dump();
  view_packet("Good");
  f(10);
  test_terminal::expect_clean_exit(term);
  expect_no_stray_files();
}

TEST_F(ArchiveListingTerminal, TheTimeSortPutsTheYearsAfter1999Last) {
  auto date = [](int year, int month, int day) {
    return static_cast<unsigned>((year - 1980) * 512 + month * 32 + day);
  };
  write_zip("years.zip", {{"y2026.pkt", "a", date(2026, 1, 1)},
                          {"y1998.pkt", "b", date(1998, 6, 15)},
                          {"y2020.pkt", "c", date(2020, 12, 31)},
                          {"y1980.pkt", "d", date(1980, 1, 1)}});
  start("years.zip");
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  term.unichar(U's');
  ASSERT_TRUE(shows("Unsorted")) << term.dump();
  press(VTERM_KEY_DOWN, 2);
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(kFirstRow).substr(50) == "y1980.pkt"; }))
      << term.dump();
  std::vector<std::string> order;
  for (int row = kFirstRow; row < kFirstRow + 4; ++row)
    order.push_back(term.row_text(row).substr(50));
  EXPECT_EQ(order, (std::vector<std::string>{"y1980.pkt", "y1998.pkt", "y2020.pkt", "y2026.pkt"}));
  EXPECT_EQ(term.row_text(kFirstRow + 3).substr(30, 8), "01-01-26");
  f(10);
  test_terminal::expect_clean_exit(term);
}

TEST_F(ArchiveListingTerminal, SizesOfAGigabyteAndMoreShowWithAUnit) {
  write_zip("sizes.zip",
            {{"huge.pkt", "x", 0x5A21, 0x6000, 3000000000u}, {"small.pkt", std::string(999, 's')}});
  start("sizes.zip");
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow).substr(0, 28), " 2.929.688K 2.929.688K    0%");
  EXPECT_EQ(term.row_text(kFirstRow + 1).substr(0, 22), "        999        999");
  // By size, the gigabytes come after the 999 bytes.
  term.unichar(U's');
  ASSERT_TRUE(shows("Unsorted")) << term.dump();
  press(VTERM_KEY_DOWN, 3);
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(kFirstRow).substr(50) == "small.pkt"; }))
      << term.dump();
  f(10);
  test_terminal::expect_clean_exit(term);
}

TEST_F(ArchiveListingTerminal, AFileSplitAcrossArjVolumesIsMarkedAndViewSaysSo) {
  std::string noise(150000, '\0');
  std::uint32_t seed = 7;
  for (char& c : noise) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  viewer = "cat %f > " + dir.file("viewed");
  pack({{"small.txt", "small"}, {"big.bin", noise}}, "arj a -y -v60K ../set.arj small.txt big.bin");
  start("set.arj", false);
  ASSERT_TRUE(row_is(kStatusRow, " big.bin  (continued: split across volumes)")) << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow).substr(24, 4), "cont");
  EXPECT_EQ(term.row_text(kFirstRow + 1).substr(24, 4), "  0%");  // small.txt, whole
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("is split across volumes")) << term.dump();
  press(VTERM_KEY_ENTER);
  // Only the part in this volume reaches the viewer.
  EXPECT_TRUE(term.wait_until([&] {
    return exists(dir.file("viewed")) && !test_files::read_file(dir.file("viewed")).empty() &&
           test_files::read_file(dir.file("viewed")).size() < noise.size() &&
           noise.compare(0, test_files::read_file(dir.file("viewed")).size(),
                         test_files::read_file(dir.file("viewed"))) == 0;
  })) << term.dump();
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  f(10);
  test_terminal::expect_clean_exit(term);
}

// A newline in a name stays inside its line of the box, and a refusal among marked members
// says that none of them was touched.
TEST_F(ArchiveListingTerminal, ARefusedNameInABatchStaysOnOneLineAndNothingIsDone) {
  write_zip("batch.zip", {{"ok.pkt", packet_with("Fine")}, {"new\nline*.pkt", "odd"}});
  start("batch.zip", false);
  ASSERT_TRUE(row_is(kStatusRow, " new\u25D9line*.pkt")) << term.dump();
  press(VTERM_KEY_INS, 2);
  press(VTERM_KEY_DEL);
  ASSERT_TRUE(shows("Selected 2 files.")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("Can't delete 'new?line*.pkt':")) << term.dump();
  EXPECT_TRUE(shows("Nothing was done.")) << term.dump();
  press(VTERM_KEY_ENTER);
  f(10);
  test_terminal::expect_clean_exit(term);
  EXPECT_EQ(
      std::system(("test \"$(unzip -Z1 '" + dir.file("batch.zip") + "' | wc -l)\" = 2").c_str()),
      0);
}

}  // namespace
