// Acting on members as a user meets it in the archive browser: members and folders that are
// links, names a backslash changes, LHA level-0 directories, archivers that fail and end with
// 0, and packets of a bundle written again or copied from.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "archive_terminal_fixture.h"

namespace {

using namespace archive_terminal;

std::string viewer_into(const std::string& path) {
  return "cat %f > '" + path + "'";
}

bool is_link(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

class ArchiveMembers : public ArchiveTerminal {
 protected:
  void SetUp() override {
    ArchiveTerminal::SetUp();
    ASSERT_EQ(mkdir(dir.file("outside").c_str(), 0755), 0);
    viewer = viewer_into(dir.file("viewed"));
  }

  void expect_viewed(const std::string& text) {
    std::filesystem::remove(dir.file("viewed"));
    press(VTERM_KEY_ENTER);
    EXPECT_TRUE(term.wait_until(
        [&] {
          return exists(dir.file("viewed")) && test_files::read_file(dir.file("viewed")) == text;
        },
        std::chrono::seconds(20)))
        << term.dump();
    ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  }

  // F4 into the offered directory (the one satchel started in), then the box that follows
  // (none: "") is read and put away.
  void unpack_here(const std::string& box = "") {
    f(4);
    ASSERT_TRUE(shows("[ Unpack ]")) << term.dump();
    press(VTERM_KEY_ENTER);
    if (!box.empty()) dismiss(box);
    ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  }

  void dismiss(const std::string& box) {
    ASSERT_TRUE(shows(box)) << term.dump();
    press(VTERM_KEY_ENTER);
  }

  void expect_holds(const std::string& archive, std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    EXPECT_TRUE(term.wait_until([&] { return lsar_names(dir.file(archive)) == names; },
                                std::chrono::seconds(30)))
        << testing::PrintToString(lsar_names(dir.file(archive)));
  }

  void make_link(const std::string& target, const std::string& at) {
    ASSERT_EQ(symlink(target.c_str(), dir.file(at).c_str()), 0) << at;
  }
};

class LinkMember : public ArchiveMembers, public ::testing::WithParamInterface<bool> {};

// zip -y keeps the link: "dirlink" points at ../outside, then "dirlink/victim.pkt" follows it
// in the same bundle. Unpack always runs unzip; View runs unzip or the internal one.
TEST_P(LinkMember, NeverLetsTheNextMemberWriteOutside) {
  const bool internal_unzip = GetParam();
  make_link("../outside", "src/dirlink");
  ASSERT_EQ(run_in(dir.file("src"), "zip -qy ../l.zip dirlink"), 0);
  ASSERT_EQ(mkdir(dir.file("src2").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("src2/dirlink").c_str(), 0755), 0);
  test_files::write_file(dir.file("src2/dirlink/victim.pkt"), "EVIL\n");
  ASSERT_EQ(run_in(dir.file("src2"), "zip -q ../l.zip dirlink/victim.pkt"), 0);
  start("l.zip", internal_unzip, {}, "out");

  // Both marked, the link first: it stays behind, said so; the file lands below out/.
  ASSERT_TRUE(row_is(kStatusRow, " dirlink")) << term.dump();
  press(VTERM_KEY_INS, 2);
  press(VTERM_KEY_HOME);
  unpack_here("Not unpacked: 'dirlink'");
  EXPECT_TRUE(tree_under(dir.file("outside")).empty());
  EXPECT_FALSE(is_link(dir.file("out/dirlink")));
  EXPECT_EQ(test_files::read_file(dir.file("out/dirlink/victim.pkt")), "EVIL\n");

  // A link already in the chosen directory is not followed either.
  std::filesystem::remove_all(dir.file("out/dirlink"));
  make_link("../outside", "out/dirlink");
  press(VTERM_KEY_DOWN);
  unpack_here("a link or a file of that name is in the way");
  EXPECT_TRUE(tree_under(dir.file("outside")).empty());

  // View: the link member opens nothing (unzip makes a link), or the text of the link (the
  // internal unzip writes a plain file); the file is the file.
  press(VTERM_KEY_HOME);
  if (internal_unzip) {
    expect_viewed("../outside");
  } else {
    press(VTERM_KEY_ENTER);
    dismiss("Can't find 'dirlink' after unpacking");
    ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  }
  press(VTERM_KEY_DOWN);
  expect_viewed("EVIL\n");
  f(10);
  test_terminal::expect_clean_exit(term);
  EXPECT_TRUE(tree_under(dir.file("outside")).empty());
  EXPECT_TRUE(tree_under(dir.file("home/.cache/satchel")).empty());
}

INSTANTIATE_TEST_SUITE_P(InternalUnzip, LinkMember, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("On") : std::string("Off");
                         });

struct LinkedFolderCase {
  const char* archive;
  const char* pack;    // run in src/ over top.txt and d1/readme.txt; "" for the RAR fixture
  const char* folder;  // the member's folder, a link in out/
};

class LinkedFolder : public ArchiveMembers,
                     public ::testing::WithParamInterface<LinkedFolderCase> {};

// Every format's Unpack goes through the private folder: a member whose folder is a link in
// the chosen directory is refused, the others arrive.
TEST_P(LinkedFolder, IsNotFollowedByAnyArchiver) {
  const LinkedFolderCase& c = GetParam();
  if (*c.pack == '\0') {
    if (!copy_fixture("rar-unicode.rar", c.archive)) GTEST_SKIP() << "no shared fixtures";
  } else {
    ASSERT_EQ(mkdir(dir.file("src/d1").c_str(), 0755), 0);
    pack({{"d1/readme.txt", "below\n"}, {"top.txt", "top\n"}}, c.pack);
  }
  make_link("../outside", std::string("out/") + c.folder);
  start(c.archive, false, {}, "out");
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  unpack_here("Not unpacked: '");
  EXPECT_TRUE(tree_under(dir.file("outside")).empty());
  if (*c.pack != '\0') {
    press(VTERM_KEY_DOWN);
    unpack_here();
    EXPECT_TRUE(term.wait_until([&] { return exists(dir.file("out/top.txt")); })) << term.dump();
    EXPECT_EQ(test_files::read_file(dir.file("out/top.txt")), "top\n");
  }
  f(10);
  test_terminal::expect_clean_exit(term);
  EXPECT_TRUE(tree_under(dir.file("outside")).empty());
  EXPECT_TRUE(is_link(dir.file(std::string("out/") + c.folder)));
}

INSTANTIATE_TEST_SUITE_P(
    Archivers, LinkedFolder,
    ::testing::Values(LinkedFolderCase{"f.zip", "zip -q ../f.zip d1/readme.txt top.txt", "d1"},
                      LinkedFolderCase{"f.arj", "arj a -y ../f.arj d1/readme.txt top.txt", "d1"},
                      LinkedFolderCase{"f.lzh", "lha aq ../f.lzh d1/readme.txt top.txt", "d1"},
                      LinkedFolderCase{"f0.lzh", "lha a0q ../f0.lzh d1/readme.txt top.txt", "d1"},
                      LinkedFolderCase{"f.rar", "", "表だよ"}),
    [](const ::testing::TestParamInfo<LinkedFolderCase>& info) {
      std::string name = info.param.archive;
      return name.substr(0, name.find('.')) + "_" + name.substr(name.find('.') + 1);
    });

// "mail\.pkt" is "mail.pkt" to zip and unzip (a pattern escape): it is refused, its twin
// stays, and the internal unzip still shows it.
TEST_F(ArchiveMembers, ABackslashNameNeverReachesItsZipTwin) {
  test_files::write_file(dir.file("b.zip"),
                         stored_zip({{"mail.pkt", "plain\n"}, {"mail\\.pkt", "slashed\n"}}));
  start("b.zip", true, {}, "out");
  ASSERT_TRUE(row_is(kStatusRow, " mail.pkt")) << term.dump();
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(kStatusRow, " mail\\.pkt")) << term.dump();
  unpack_here("the name holds a backslash");
  EXPECT_TRUE(tree_under(dir.file("out")).empty());
  f(8);
  dismiss("Delete?");
  dismiss("the name holds a backslash");
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  expect_holds("b.zip", {"mail.pkt", "mail\\.pkt"});
  expect_viewed("slashed\n");
  f(10);
  test_terminal::expect_clean_exit(term);
}

// lha a0 keeps "d1\readme.txt" as DOS wrote it; lha takes the name with '/'.
TEST_F(ArchiveMembers, LhaLevel0DirectoriesAreViewedUnpackedAndDeleted) {
  ASSERT_EQ(mkdir(dir.file("src/d1").c_str(), 0755), 0);
  pack({{"readme.txt", "top\n"}, {"d1/readme.txt", "below\n"}},
       "lha a0q ../l0.lzh readme.txt d1/readme.txt");
  start("l0.lzh", false, {}, "out");
  ASSERT_TRUE(row_is(kStatusRow, " d1\\readme.txt")) << term.dump();
  expect_viewed("below\n");
  unpack_here();
  EXPECT_TRUE(term.wait_until([&] { return exists(dir.file("out/d1/readme.txt")); }))
      << term.dump();
  EXPECT_EQ(tree_under(dir.file("out")), (std::vector<std::string>{"d1", "d1/readme.txt"}));
  EXPECT_EQ(test_files::read_file(dir.file("out/d1/readme.txt")), "below\n");
  f(8);
  dismiss("Delete?");
  expect_holds("l0.lzh", {"readme.txt"});
  ASSERT_TRUE(row_is(kStatusRow, " readme.txt")) << term.dump();
  f(10);
  test_terminal::expect_clean_exit(term);
}

// A level-0 "d1\readme.txt" and a level-2 "d1/readme.txt" in one archive are one name to lha:
// neither is handed to it, so neither takes the other along.
TEST_F(ArchiveMembers, LhaNamesThatMeetAsOneAreRefused) {
  ASSERT_EQ(mkdir(dir.file("src/d1").c_str(), 0755), 0);
  pack({{"d1/readme.txt", "dos\n"}}, "lha a0q ../dos.lzh d1/readme.txt");
  ASSERT_EQ(
      run_in(dir.file("src"), "echo unix > d1/readme.txt && lha a2q ../unix.lzh d1/readme.txt"), 0);
  // The level-0 archive without its closing 0 byte, then the level-2 one.
  std::string dos = test_files::read_file(dir.file("dos.lzh"));
  ASSERT_EQ(dos.back(), '\0');
  dos.pop_back();
  test_files::write_file(dir.file("both.lzh"), dos + test_files::read_file(dir.file("unix.lzh")));
  start("both.lzh", false, {}, "out");
  for (const char* name : {" d1/readme.txt", " d1\\readme.txt"}) {
    ASSERT_TRUE(row_is(kStatusRow, name)) << term.dump();
    f(8);
    dismiss("Delete?");
    dismiss("another member has this name");
    ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
    unpack_here("another member has this name");
    press(VTERM_KEY_DOWN);
  }
  EXPECT_TRUE(tree_under(dir.file("out")).empty());
  EXPECT_EQ(test_files::read_file(dir.file("both.lzh")),
            dos + test_files::read_file(dir.file("unix.lzh")));
  f(10);
  test_terminal::expect_clean_exit(term);
}

// lha takes no name that is not UTF-8, as DOS code-page names are: it unpacks and deletes
// nothing and ends with 0. What did not happen is told all the same, and the backup lha makes
// beside the archive it rewrites stays in the private folder.
TEST_F(ArchiveMembers, LhaFailuresThatEndWith0AreReported) {
  pack({{"keep.txt", "keep\n"}, {"other.txt", "other\n"}}, "lha a0q ../k.lzh keep.txt other.txt");
  std::string bytes = test_files::read_file(dir.file("k.lzh"));
  const std::size_t at = bytes.find("keep.txt");
  ASSERT_EQ(at, 22u);
  bytes[at + 1] = '\xa5';  // "k\xa5ep.txt", code page 866's "е"
  unsigned sum = 0;
  for (std::size_t i = 2; i < 2u + static_cast<unsigned char>(bytes[0]); ++i)
    sum += static_cast<unsigned char>(bytes[i]);
  bytes[1] = static_cast<char>(sum & 0xFF);
  test_files::write_file(dir.file("k.lzh"), bytes);
  start("k.lzh", false, {}, "out");
  ASSERT_TRUE(shows("ep.txt")) << term.dump();
  press(VTERM_KEY_HOME);
  unpack_here("the archiver unpacked nothing");
  EXPECT_TRUE(tree_under(dir.file("out")).empty());
  f(8);
  dismiss("Delete?");
  dismiss("Not deleted: 'k");
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  EXPECT_EQ(test_files::read_file(dir.file("k.lzh")), bytes);

  // The other member goes, through the copy: no backup is left beside the archive.
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(row_is(kStatusRow, " other.txt")) << term.dump();
  f(8);
  dismiss("Delete?");
  ASSERT_TRUE(term.wait_until([&] {
    const std::string status = term.row_text(kStatusRow);
    return status.rfind(" k", 0) == 0 && status.find("ep.txt") != std::string::npos;
  })) << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow + 1), "");
  f(10);
  test_terminal::expect_clean_exit(term);
  EXPECT_FALSE(exists(dir.file("k.bak")));
  EXPECT_TRUE(tree_under(dir.file("home/.cache/satchel")).empty());
}

// An archiver that takes more than the chosen member (here a Delete command of the user's
// own that also hands zip the pattern '*'): the copy it made is thrown away, the archive stays
// whole.
TEST_F(ArchiveMembers, ADeleteThatTakesOtherMembersTooLeavesTheArchiveWhole) {
  pack({{"a.pkt", "a"}, {"b.pkt", "b"}}, "zip -q ../w.zip a.pkt b.pkt");
  const std::string before = test_files::read_file(dir.file("w.zip"));
  satchel::Config saved;
  satchel::copy_config(saved, satchel::live_config());
  satchel::live_config().command_sets[0].archivers[satchel::kZip][satchel::kDelete] =
      "zip -qd %a -- %f '*'";
  start("w.zip", true, {}, "out");
  satchel::copy_config(satchel::live_config(), saved);
  ASSERT_TRUE(row_is(kStatusRow, " a.pkt")) << term.dump();
  f(8);
  dismiss("Delete?");
  dismiss("Nothing deleted: the archiver took 'b.pkt'");
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  EXPECT_EQ(test_files::read_file(dir.file("w.zip")), before);
  f(10);
  test_terminal::expect_clean_exit(term);
  EXPECT_TRUE(tree_under(dir.file("home/.cache/satchel")).empty());
}

// The private folder an inner bundle lies in is no place to unpack to.
TEST_F(ArchiveMembers, UnpackRefusesThePrivateFolderOfAnInnerBundle) {
  pack({{"a.pkt", "a"}}, "zip -q inner.zip a.pkt && zip -q ../outer.zip inner.zip");
  start("outer.zip", true, {}, "out");
  ASSERT_TRUE(row_is(kStatusRow, " inner.zip")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(row_is(kStatusRow, " a.pkt")) << term.dump();
  std::string level;
  for (const std::string& path : tree_under(dir.file("home/.cache/satchel")))
    if (path.find('/') == std::string::npos) level = dir.file("home/.cache/satchel/" + path);
  ASSERT_FALSE(level.empty());
  f(4);
  ASSERT_TRUE(shows("[ Unpack ]")) << term.dump();
  term.type(level);
  press(VTERM_KEY_ENTER);
  dismiss("goes with the bundle");
  EXPECT_FALSE(exists(level + "/a.pkt"));
  ASSERT_TRUE(row_is(kStatusRow, " a.pkt")) << term.dump();
  f(10);
  f(10);
  test_terminal::expect_clean_exit(term);
}

// A packet of two messages inside a ZIP.
class BundledPacket : public ArchiveMembers {
 protected:
  void SetUp() override {
    ArchiveMembers::SetUp();
    test_packets::PacketPlan plan;
    plan.messages.resize(2);
    plan.messages[0].from = "First writer";
    plan.messages[1].from = "Second writer";
    test_files::write_file(dir.file("src/0000abcd.pkt"), test_packets::build_packet(plan));
    ASSERT_EQ(run_in(dir.file("src"), "zip -q ../mail.zip 0000abcd.pkt"), 0);
    viewer = "${PAGER:-less} %f";
    start("mail.zip", true, {}, "out");
    ASSERT_TRUE(row_is(kStatusRow, " 0000abcd.pkt")) << term.dump();
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(shows("Second writer")) << term.dump();
  }
};

TEST_F(BundledPacket, DeleteReopensThePacketAndTheWarningWaitsForLeavingIt) {
  f(8);
  dismiss("Delete?");
  // The packet again, with the one left; not the bundle's list.
  ASSERT_TRUE(term.wait_until([&] {
    const std::string screen = term.screen_text();
    return screen.find("First writer") == std::string::npos &&
           screen.find("Second writer") != std::string::npos;
  })) << term.dump();
  EXPECT_EQ(term.screen_text().find("deleting!"), std::string::npos);
  press(VTERM_KEY_ESCAPE);
  dismiss("deleting!");
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  f(10);
  test_terminal::expect_clean_exit(term);
}

TEST_F(BundledPacket, CopyOffersTheBundlesDirectoryAndRefusesThePrivateFolder) {
  f(5);
  ASSERT_TRUE(shows("Copy current message to")) << term.dump();
  // The offered name: the bundle's directory and a new packet name.
  const std::string offered = dir.path() + "/";
  EXPECT_TRUE(shows(offered)) << term.dump();
  EXPECT_EQ(term.screen_text().find(".cache"), std::string::npos) << term.dump();
  press(VTERM_KEY_ESCAPE);

  // Typed into the folder the packet lies in: refused, nothing written there.
  std::string level;
  for (const std::string& path : tree_under(dir.file("home/.cache/satchel")))
    if (path.find('/') == std::string::npos) level = dir.file("home/.cache/satchel/" + path);
  ASSERT_FALSE(level.empty());
  f(5);
  ASSERT_TRUE(shows("Copy current message to")) << term.dump();
  term.type(level + "/kept.pkt");
  press(VTERM_KEY_ENTER);
  dismiss("goes with the bundle");
  EXPECT_FALSE(exists(level + "/kept.pkt"));
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(row_is(kColumnsRow, kHeading)) << term.dump();
  f(10);
  test_terminal::expect_clean_exit(term);
}

}  // namespace
