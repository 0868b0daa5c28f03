// The archive browser as a user meets it: the real satchel in a pseudo-terminal over bundles
// made by the real archivers.
#include "archive_terminal_fixture.h"

namespace {

using namespace archive_terminal;
using test_terminal::function_key;
using test_terminal::PtyTerminal;

// The bundle is built by two zip runs so that one member is compressed and the other stored. The
// test then opens the list, views a packet and returns, and closes by checking that the viewed
// copy is gone from the cache directory.
TEST_F(ArchiveTerminal, ZipBundleListsViewsAPacketAndComesBack) {
  // The second zip run uses -0, which stores without compressing, so both size columns must read
  // "2.000" and the ratio 0 whatever zip version is installed.
  const std::string notes(2000, 'n');
  pack({{"0000fff0.pkt", packet_with("Inside the bundle")}, {"notes.txt", notes}},
       "zip -q ../bundle.zip 0000fff0.pkt && zip -q -0 ../bundle.zip notes.txt");
  // No archiver can be found: internal unzip must do the viewing alone.
  start("bundle.zip", true, {"PATH=" + dir.file("home")});
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  EXPECT_EQ(term.row_text(kHeaderRow), " ZIP: " + dir.file("bundle.zip"));
  EXPECT_EQ(term.row_text(kFirstRow + 1), entry_row("2.000", "2.000", 0, "notes.txt"));
  // The first 30 columns hold sizes that depend on how well zip compressed the packet, so they are
  // cut off. Date, time and their gaps take the next 20 columns, which puts the name at column 50.
  EXPECT_EQ(term.row_text(kFirstRow).substr(30), "05-03-01  14:07:08  0000fff0.pkt");
  EXPECT_EQ(term.row_text(kStatusRow), " 0000fff0.pkt");

  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("Inside the bundle")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  EXPECT_EQ(term.row_text(kHeaderRow), " ZIP: " + dir.file("bundle.zip"));
  // The viewed copy went with its private directory.
  EXPECT_TRUE(term.wait_until([&] {
    // The removal may come after the list is redrawn, so the check is polled. "ls -A" also counts
    // dot files; its output is empty when the directory is empty and also when it does not exist,
    // and both pass.
    return std::system(
               ("test -z \"$(ls -A '" + dir.file("home/.cache/satchel") + "')\"").c_str()) == 0;
  }));
  f(10);
  test_terminal::expect_clean_exit(term);
}

// Members whose names would be shell syntax or options, viewed, unpacked and deleted through
// each archiver's own commands.
struct HostileCase {
  const char* archive;
  const char* pack;  // run in src/ over every member
};

// Takes the terminal helpers from the fixture and the archiver from the parameter, so one test
// body runs once for each archive format.
class HostileNames : public ArchiveTerminal, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileNames, AreViewedUnpackedAndDeletedWithoutRunningAnything) {
  // In list order. "!" starts an arj list file; "-x" starts unzip's exclusion list.
  const std::vector<std::string> names = {"!list.pkt", "$(touch x).pkt", "'q'.pkt", "-d", "-rf.pkt",
                                          "-x",        "a&b.pkt"};
  // Seven names. The same number drives the Insert presses and the "Selected 7 files." text, so a
  // name added to the list needs no other change as long as it sorts before keep.pkt.
  const int count = static_cast<int>(names.size());
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : names) files.push_back({name, packet_with("Subject " + name)});
  // "keep.pkt" sorts after "a&b.pkt" and therefore lands on the eighth row, out of reach of seven
  // Insert presses from the top. It shows that a command touched the marked members and no others.
  files.push_back({"keep.pkt", packet_with("Subject keep")});
  pack(files, GetParam().pack);
  // Internal unzip off: every step goes through the outside commands.
  start(GetParam().archive, false, {}, "out");
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  for (const std::string& name : names) {
    // The status row names the member under the cursor. Stopping here on a mismatch keeps the
    // later keys from acting on a different member than the one expected.
    ASSERT_TRUE(row_is(kStatusRow, " " + name)) << term.dump();
    view_packet("Subject " + name);
    press(VTERM_KEY_DOWN);
  }
  expect_no_stray_files();

  // Mark them, unpack them into out/ (the working directory is offered).
  press(VTERM_KEY_HOME);
  // Insert marks a member and moves down one row, so repeated presses from the top mark the
  // hostile names in list order.
  press(VTERM_KEY_INS, count);
  f(4);
  ASSERT_TRUE(shows("[ Unpack ]")) << term.dump();
  EXPECT_TRUE(shows(" " + dir.file("out"))) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  for (const std::string& name : names) {
    const std::string packed = test_files::read_file(dir.file("src/" + name));
    // The file may exist before the archiver has finished writing it, so the wait ends only when
    // the contents equal the source as well.
    EXPECT_TRUE(term.wait_until([&] {
      return exists(dir.file("out/" + name)) &&
             test_files::read_file(dir.file("out/" + name)) == packed;
    })) << name;
  }
  EXPECT_FALSE(exists(dir.file("out/keep.pkt")));
  expect_no_stray_files();

  // Mark them again and delete them: the list is read again with keep.pkt alone.
  press(VTERM_KEY_HOME);
  press(VTERM_KEY_INS, count);
  press(VTERM_KEY_DEL);
  ASSERT_TRUE(shows("Selected " + std::to_string(count) + " files.")) << term.dump();
  press(VTERM_KEY_ENTER);
  // An empty second row means one member is left and the list has been read again. Only after that
  // does the status row say something about the new list.
  ASSERT_TRUE(row_is(kFirstRow + 1, "")) << term.dump();
  EXPECT_EQ(term.row_text(kStatusRow), " keep.pkt");
  // The archive is listed from outside the browser too, so a screen that merely dropped the rows
  // would not pass.
  EXPECT_EQ(lsar_names(dir.file(GetParam().archive)), std::vector<std::string>{"keep.pkt"});
  expect_no_stray_files();

  // The last one with nothing marked, then the archive is empty.
  f(8);
  // With no marks F8 takes the member under the cursor, hence a count of 1 and the singular
  // "file".
  ASSERT_TRUE(shows("Selected 1 file.")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows(dir.file(GetParam().archive))) << term.dump();
  // arj removes an archive with its last file; zip and lha leave an empty one.
  EXPECT_TRUE(shows(exists(dir.file(GetParam().archive)) ? "is empty." : "The archiver removed"))
      << term.dump();
  press(VTERM_KEY_ENTER);
  // No F10 is sent: the browser was started on this archive and has no outer list to return to, so
  // closing the message ends it.
  test_terminal::expect_clean_exit(term);
  expect_no_stray_files();
}

// The archives are made by a shell glob inside src/, which hands over the names unchanged. "--"
// makes zip and arj take "-d" and "-x" as file names rather than options.
INSTANTIATE_TEST_SUITE_P(Archivers, HostileNames,
                         ::testing::Values(HostileCase{"h.zip", "zip -q ../h.zip -- *"},
                                           HostileCase{"h.arj", "arj a -y -! ../h.arj -- *"},
                                           HostileCase{"h.lzh", "lha aq ../h.lzh *"}),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           // Drops "h." so that "h.zip" gives "zip". Test name suffixes may hold
                           // only letters, digits and underscores, so the dot cannot stay.
                           return std::string(info.param.archive).substr(2);
                         });

// The zip is itself a member of the arj, so opening it adds a level. The header must show the type
// of the innermost archive and the path through the outer one, and each Escape must undo exactly
// one level.
TEST_F(ArchiveTerminal, APacketInAZipInAnArjShowsTheNestedName) {
  pack({{"0000fff0.pkt", packet_with("Deep inside")}},
       "zip -q inner.zip 0000fff0.pkt && arj a -y ../outer.arj inner.zip");
  start("outer.arj", false);
  ASSERT_TRUE(row_is(kStatusRow, " inner.zip")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(row_is(kHeaderRow, " ZIP: " + dir.file("outer.arj") + "/inner.zip")) << term.dump();
  EXPECT_EQ(term.row_text(kStatusRow), " 0000fff0.pkt");
  view_packet("Deep inside");
  EXPECT_EQ(term.row_text(kHeaderRow), " ZIP: " + dir.file("outer.arj") + "/inner.zip");
  // Leaving the inner archive returns to the outer list with the cursor still on the member that
  // was opened.
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(row_is(kHeaderRow, " ARJ: " + dir.file("outer.arj"))) << term.dump();
  EXPECT_EQ(term.row_text(kStatusRow), " inner.zip");
  expect_no_stray_files();
  // Escape on the outermost archive ends the program, so no F10 follows.
  press(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(term);
}

TEST_F(ArchiveTerminal, RarMembersAreViewedAndUnpackedByTheOutsideUnpacker) {
  if (!copy_fixture("rar2-two-members.rar", "two.rar")) GTEST_SKIP() << "no RAR fixture";
  // A viewer of the user's own: its template is shell text, the file name a quoted value.
  viewer = "cat %f > " + dir.file("viewed");
  start("two.rar", true, {}, "out");
  ASSERT_TRUE(row_is(kStatusRow, " a.txt")) << term.dump();
  EXPECT_EQ(term.row_text(kHeaderRow), " RAR: " + dir.file("two.rar"));
  press(VTERM_KEY_ENTER);
  const std::string a = test_files::read_file(dir.file("src/a.txt"));
  // The viewer's redirection creates the file before cat fills it, so existence alone would end
  // the wait too early.
  EXPECT_TRUE(term.wait_until([&] {
    return exists(dir.file("viewed")) && test_files::read_file(dir.file("viewed")) == a;
  })) << term.dump();
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(kStatusRow, " b.txt")) << term.dump();
  f(4);
  // With one unmarked member the dialog names it, which confirms that the cursor's member is about
  // to be unpacked.
  ASSERT_TRUE(shows("Extract b.txt to")) << term.dump();
  press(VTERM_KEY_ENTER);
  const std::string b = test_files::read_file(dir.file("src/b.txt"));
  EXPECT_TRUE(term.wait_until([&] {
    return exists(dir.file("out/b.txt")) && test_files::read_file(dir.file("out/b.txt")) == b;
  })) << term.dump();
  // a.txt was viewed earlier but not unpacked; viewing must not leave a copy in the chosen folder.
  EXPECT_FALSE(exists(dir.file("out/a.txt")));
  expect_no_stray_files();
  f(10);
  test_terminal::expect_clean_exit(term);
}

// View, delete and unpack are tried in turn on the member named "*". Each must end in the wildcard
// message, and keep.pkt must survive in the archive and stay out of out/.
TEST_F(ArchiveTerminal, NamesThatArchiversReadAsPatternsAreRefused) {
  // -nw: the member is really named "*", which "zip -d" would take for every member.
  pack({{"*", "star"}, {"keep.pkt", packet_with("Kept")}}, "zip -q -nw ../star.zip '*' keep.pkt");
  start("star.zip", false, {}, "out");
  ASSERT_TRUE(row_is(kStatusRow, " *")) << term.dump();
  press(VTERM_KEY_ENTER);  // internal unzip off: View goes to the archiver too
  ASSERT_TRUE(shows("wildcard")) << term.dump();
  press(VTERM_KEY_ENTER);
  f(8);
  ASSERT_TRUE(shows("Selected 1 file.")) << term.dump();
  press(VTERM_KEY_ENTER);
  // The refusal comes after the deletion has been confirmed, so the confirmation box has to be
  // answered first.
  ASSERT_TRUE(shows("wildcard")) << term.dump();
  press(VTERM_KEY_ENTER);
  f(4);
  ASSERT_TRUE(shows("[ Unpack ]")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("wildcard")) << term.dump();
  press(VTERM_KEY_ENTER);
  // Names start at column 50 of a row, so this reads the second member's name without its sizes
  // and date.
  EXPECT_EQ(term.row_text(kFirstRow + 1).substr(50), "keep.pkt");
  f(10);
  test_terminal::expect_clean_exit(term);
  // A pipeline returns the status of its last command. Zero therefore means grep found keep.pkt in
  // the listing, not merely that unzip ran.
  EXPECT_EQ(std::system(("unzip -l '" + dir.file("star.zip") + "' | grep -q keep.pkt").c_str()), 0);
  EXPECT_FALSE(exists(dir.file("out/keep.pkt")));
  EXPECT_FALSE(exists(dir.file("out/*")));
}

TEST_F(ArchiveTerminal, AnyOtherFileRunsTheViewerOnTheTerminalAndTheScreenComesBack) {
  test_files::write_file(dir.file("out/notes.txt"), "plain words\n");
  // "read answer" holds the viewer open until a line is typed. With cat alone the browser could be
  // back before the test had looked at the terminal's own screen.
  viewer = "cat %f; read answer";
  start("", true, {}, "out");
  ASSERT_TRUE(shows("R/O Sys Hid")) << term.dump();
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(kStatusRow, " notes.txt")) << term.dump();
  press(VTERM_KEY_ENTER);
  // The viewer writes on the terminal's own screen, then waits for a line.
  ASSERT_TRUE(term.wait_until([&] { return !term.alt_screen(); }, std::chrono::seconds(20)));
  ASSERT_TRUE(shows("plain words")) << term.dump();
  press(VTERM_KEY_ENTER);
  // The Enter above was consumed by the viewer's read. The browser's return shows as a switch back
  // to the alternate screen.
  ASSERT_TRUE(term.wait_until([&] { return term.alt_screen(); }, std::chrono::seconds(20)));
  ASSERT_TRUE(row_is(kStatusRow, " notes.txt")) << term.dump();
  EXPECT_TRUE(shows("R/O Sys Hid"));
  f(10);
  test_terminal::expect_clean_exit(term);
}

TEST_F(ArchiveTerminal, CtrlCInsideTheViewerIsTheViewersAndItsQuitKeyBringsTheScreenBack) {
  test_files::write_file(dir.file("out/notes.txt"), "plain words\n");
  viewer = "less %f";
  // An empty LESS keeps options from the user's environment out, for instance one that makes less
  // quit at once on a short file. "-" as history file stops less from writing one.
  start("", true, {"LESS=", "LESSHISTFILE=-"}, "out");
  ASSERT_TRUE(shows("R/O Sys Hid")) << term.dump();
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(kStatusRow, " notes.txt")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows("plain words")) << term.dump();
  term.send_raw("\x03");  // the terminal's interrupt, to the whole foreground job
  // Something that must not happen cannot be waited for, so the terminal gets 200 ms to show a
  // wrong reaction. Without it the next check could pass on the screen as it was before the
  // interrupt.
  term.pump(std::chrono::milliseconds(200));
  EXPECT_TRUE(shows("plain words")) << term.dump();
  // less may use the alternate screen itself, so that state alone proves nothing. The browser is
  // back only if its column heading is there too.
  EXPECT_FALSE(term.alt_screen() && term.screen_text().find("R/O Sys Hid") != std::string::npos);
  // The key reaches less, which shows that the interrupt ended neither the viewer nor the browser
  // waiting for it.
  term.type("q");
  ASSERT_TRUE(shows("R/O Sys Hid")) << term.dump();
  ASSERT_TRUE(row_is(kStatusRow, " notes.txt")) << term.dump();
  f(10);
  test_terminal::expect_clean_exit(term);
}

struct FailingViewerCase {
  const char* viewer;
  // Part of the message the browser must show.
  const char* told;
};

class FailingViewer : public ArchiveTerminal,
                      public ::testing::WithParamInterface<FailingViewerCase> {};

TEST_P(FailingViewer, SaysSoAndTheBrowserStays) {
  test_files::write_file(dir.file("out/notes.txt"), "plain words\n");
  viewer = GetParam().viewer;
  start("", true, {}, "out");
  ASSERT_TRUE(shows("R/O Sys Hid")) << term.dump();
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(kStatusRow, " notes.txt")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(shows(GetParam().told)) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(row_is(kStatusRow, " notes.txt")) << term.dump();
  f(10);
  test_terminal::expect_clean_exit(term);
}

// The first command cannot be started at all; the second starts and returns 1. The two get
// different messages, and both quote the command word without its "%f".
INSTANTIATE_TEST_SUITE_P(
    Viewers, FailingViewer,
    ::testing::Values(FailingViewerCase{"no-such-viewer %f",
                                        "The viewer 'no-such-viewer' could not be run"},
                      FailingViewerCase{"false %f", "The viewer 'false' failed: exit code 1"}));

TEST_F(ArchiveTerminal, AMemberInADirectoryIsFoundUnderItsStoredPath) {
  if (!copy_fixture("rar-unicode.rar", "dirs.rar")) GTEST_SKIP() << "no RAR fixture";
  viewer = "cat %f > " + dir.file("viewed");
  start("dirs.rar");
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  press(VTERM_KEY_ENTER);
  // The first by name: "新しいフォルダ" sorts before "漢字" by its bytes.
  const std::string text =
      test_files::read_file(dir.file("src/表だよ/新しいフォルダ/新規テキスト ドキュメント.txt"));
  EXPECT_TRUE(term.wait_until([&] {
    return exists(dir.file("viewed")) && test_files::read_file(dir.file("viewed")) == text;
  })) << term.dump();
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  expect_no_stray_files();
  f(10);
  test_terminal::expect_clean_exit(term);
}

// Sizes are shown with a dot after the thousands: 1000 as "1.000" and 999 as "999". Compared as
// text "1.000" would come first; compared as numbers 999 does, so b.txt must move to the top.
TEST_F(ArchiveTerminal, SortingBySizeReadsTheRightAlignedSizes) {
  pack({{"a.txt", std::string(1000, 'a')}, {"b.txt", std::string(999, 'b')}},
       "zip -q -0 ../sizes.zip a.txt b.txt");
  start("sizes.zip");
  ASSERT_TRUE(row_is(kStatusRow, " a.txt")) << term.dump();
  term.unichar(U's');
  ASSERT_TRUE(shows("Unsorted")) << term.dump();
  // Size is entry 3 of the sort names, so three Downs reach it from Name, entry 0.
  press(VTERM_KEY_DOWN, 3);
  press(VTERM_KEY_ENTER);
  // a.txt was on top before, so the wait can end only once the new order has been drawn.
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(kFirstRow).substr(50) == "b.txt"; }))
      << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow + 1).substr(50), "a.txt");
  f(10);
  test_terminal::expect_clean_exit(term);
}

}  // namespace
