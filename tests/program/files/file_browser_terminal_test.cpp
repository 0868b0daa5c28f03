// The file browser as a user meets it: the real satchel started without a file name in a
// directory built by the test, in a pseudo-terminal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "../model/stored_message_builder.h"
#include "clean_exit.h"
#include "fixed_time.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_terminal::function_key;
using test_terminal::PtyTerminal;

constexpr int kHeaderRow = 1;
constexpr int kColumnsRow = 3;
constexpr int kFirstRow = 4;
constexpr int kStatusRow = 22;
const char kHeading[] =
    " Name                                    Size     Date      Time    R/O Sys Hid";

std::string pad(const std::string& text, std::size_t width) {
  std::string result = text.substr(0, width);
  result.resize(width, ' ');
  return result;
}

// A listing row as shown for a file dated 5 March 2001, 14:07:09 (the child runs in UTC).
std::string file_row(const std::string& name, const std::string& size,
                     const std::string& attributes = "") {
  std::string row = " " + pad(name, 32) + " " + size + "  05-03-01  14:07:09  " + attributes;
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

std::string directory_row(const std::string& name) {
  return file_row(name, "   <SUB-DIR>");
}

// Runs the child in a directory of the test's choosing: the working directory is inherited.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path) : old_(get_current_dir_name()) {
    EXPECT_EQ(chdir(path.c_str()), 0);
  }
  ~WorkingDirectory() {
    EXPECT_EQ(chdir(old_), 0);
    free(old_);
  }

 private:
  char* old_;
};

class FileBrowserTerminal : public ::testing::Test {
 protected:
  // The top directory: three subdirectories and files of every kind the listing tells apart.
  void SetUp() override {
    for (const char* name : {"alpha", "beta", "beta/inner", "netmail"}) {
      ASSERT_EQ(mkdir(dir.file(name).c_str(), 0755), 0);
    }
    test_files::write_file(dir.file("beta/a.txt"), "a");
    test_packets::PacketPlan plan;
    plan.messages.resize(2);
    plan.messages[1].subject = "Second";
    test_files::write_file(dir.file("mail.pkt"), test_packets::build_packet(plan));
    test_files::write_file(dir.file(".hidden"), "h");
    test_files::write_file(dir.file("readonly.txt"), "12345");
    ASSERT_EQ(chmod(dir.file("readonly.txt").c_str(), 0444), 0);
    test_files::write_file(dir.file("notes.txt"), "");
    ASSERT_EQ(truncate(dir.file("notes.txt").c_str(), 1234567), 0);
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);
    for (int number : {1, 2}) {
      test_stored::StoredFields message;
      message.subject = "Stored " + std::to_string(number);
      test_files::write_file(dir.file("netmail/" + std::to_string(number) + ".msg"),
                             test_stored::stored_message(message));
    }
    for (const char* name : {"alpha", "beta/inner", "beta/a.txt", "beta", "netmail", "mail.pkt",
                             ".hidden", "readonly.txt", "notes.txt", "pipe"}) {
      test_files::set_fixed_time(dir.file(name));
    }
  }

  void start(const std::vector<std::string>& env = {}) { start_in(dir.path(), env); }
  void start_in(const std::string& directory, const std::vector<std::string>& env = {}) {
    WorkingDirectory here(directory);
    std::vector<std::string> environment = {"TZ=UTC"};
    environment.insert(environment.end(), env.begin(), env.end());
    ASSERT_TRUE(term.start("satchel", {"-c"}, environment));
    ASSERT_TRUE(term.wait_for_text("R/O Sys Hid")) << term.dump();
  }

  bool row_is(int row, const std::string& text) {
    return term.wait_until([&] { return term.row_text(row) == text; });
  }
  // The browser shows `directory` with the cursor on `name`.
  bool browser_at(const std::string& directory, const std::string& name) {
    return term.wait_until([&] {
      return term.row_text(kHeaderRow) == " " + directory &&
             term.row_text(kStatusRow) == " " + name && term.row_text(kColumnsRow) == kHeading;
    });
  }
  void press(VTermKey key, int times = 1) {
    for (int i = 0; i < times; ++i) term.key(key);
  }
  void expect_clean_exit() { test_terminal::expect_clean_exit(term); }

  test_files::TempDir dir;
  PtyTerminal term;
};

TEST_F(FileBrowserTerminal, ListsTheDirectoryAndWalksDownAndUp) {
  start();
  ASSERT_TRUE(browser_at(dir.path(), "..")) << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow).substr(0, 46), " " + pad("..", 32) + "    <SUB-DIR>");
  // Row by row after "..": directories, then files by name (the packet's size is the
  // builder's, so only its name is compared).
  const std::vector<std::string> rows = {
      directory_row("alpha"),
      directory_row("beta"),
      directory_row("netmail"),
      file_row(".hidden", "          1 ", "        Hid"),
      "",
      file_row("notes.txt", "  1.234.567 "),
      file_row("pipe", "          0 ", "    Sys"),
      file_row("readonly.txt", "          5 ", "R/O"),
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = kFirstRow + 1 + static_cast<int>(i);
    if (rows[i].empty()) {
      EXPECT_EQ(term.row_text(row).substr(0, 34), " " + pad("mail.pkt", 32) + " ");
    } else {
      EXPECT_EQ(term.row_text(row), rows[i]);
    }
  }

  // A packet opens in its list; Esc comes back to the browser at the same row.
  press(VTERM_KEY_DOWN, 5);
  ASSERT_TRUE(browser_at(dir.path(), "mail.pkt")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(browser_at(dir.path(), "mail.pkt")) << term.dump();

  // Down into beta and inner, up again: each level comes back at the row it was left.
  press(VTERM_KEY_UP, 3);
  ASSERT_TRUE(browser_at(dir.path(), "beta")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(browser_at(dir.file("beta"), "..")) << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow + 1), directory_row("inner"));
  EXPECT_EQ(term.row_text(kFirstRow + 2), file_row("a.txt", "          1 "));
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(browser_at(dir.file("beta"), "inner")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(browser_at(dir.file("beta/inner"), "..")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(browser_at(dir.file("beta"), "inner")) << term.dump();
  press(VTERM_KEY_UP);
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(browser_at(dir.path(), "beta")) << term.dump();

  // A FIFO is refused, not opened.
  press(VTERM_KEY_DOWN, 5);
  ASSERT_TRUE(browser_at(dir.path(), "pipe")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("is not a regular file")) << term.dump();
  term.unichar(U'x');
  ASSERT_TRUE(browser_at(dir.path(), "pipe")) << term.dump();

  press(function_key(10));
  expect_clean_exit();
}

// Narrower than 80 columns the name column gives way and the attributes still show; an
// error box open over the browser comes back with all of the browser around it.
TEST_F(FileBrowserTerminal, NarrowColumnsAndAResizeUnderAnErrorBox) {
  start();
  ASSERT_TRUE(browser_at(dir.path(), "..")) << term.dump();
  for (int cols : {76, 72}) {
    SCOPED_TRACE(cols);
    const std::size_t name = static_cast<std::size_t>(32 - (80 - cols));
    const std::string heading = std::string(kHeading).erase(5, 80 - cols);
    const auto narrow_row = [&](const std::string& file, const std::string& size,
                                const std::string& attributes) {
      return " " + pad(file, name) + " " + size + "  05-03-01  14:07:09  " + attributes;
    };
    term.resize(25, cols);
    ASSERT_TRUE(row_is(kColumnsRow, heading)) << term.dump();
    EXPECT_TRUE(row_is(kFirstRow + 4, narrow_row(".hidden", "          1 ", "        Hid")))
        << term.dump();
    EXPECT_EQ(term.row_text(kFirstRow + 7), narrow_row("pipe", "          0 ", "    Sys"));
  }

  press(VTERM_KEY_DOWN, 7);
  ASSERT_TRUE(row_is(kStatusRow, " pipe")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("is not a regular file")) << term.dump();
  term.resize(30, 80);
  // The browser whole around the box: heading, rows, status line and key bar.
  ASSERT_TRUE(term.wait_until([&] {
    return term.row_text(kColumnsRow) == kHeading && term.row_text(27) == " pipe" &&
           term.row_text(29).rfind("1Help   2Drive", 0) == 0;
  })) << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow + 1), directory_row("alpha")) << term.dump();
  EXPECT_NE(term.screen_text().find("is not a regular file"), std::string::npos) << term.dump();
  term.unichar(U'x');
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("is not a regular file") == std::string::npos;
  })) << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow + 7), file_row("pipe", "          0 ", "    Sys"));
  EXPECT_EQ(term.row_text(12), file_row("readonly.txt", "          5 ", "R/O")) << term.dump();
  press(function_key(10));
  expect_clean_exit();
}

TEST_F(FileBrowserTerminal, AltSSortsTheListingAndTheOrderStaysForTheNextReading) {
  start();
  ASSERT_TRUE(browser_at(dir.path(), "..")) << term.dump();
  term.unichar(U's', VTERM_MOD_ALT);
  ASSERT_TRUE(term.wait_for_text("Unsorted")) << term.dump();
  press(VTERM_KEY_DOWN, 3);  // Name, Extension, Time, Size
  press(VTERM_KEY_ENTER);
  // Directories first, then the files from the smallest.
  const std::vector<std::string> by_size = {
      "..", "alpha", "beta", "netmail", "pipe", ".hidden", "readonly.txt", "mail.pkt", "notes.txt"};
  auto names_are = [&](const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (term.row_text(kFirstRow + static_cast<int>(i)).substr(0, 34) !=
          " " + pad(names[i], 32) + " ")
        return false;
    return true;
  };
  ASSERT_TRUE(term.wait_until([&] { return names_are(by_size); })) << term.dump();
  // The cursor follows the rows as shown: the file under it is the one opened.
  press(VTERM_KEY_DOWN, 7);
  ASSERT_TRUE(browser_at(dir.path(), "mail.pkt")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(browser_at(dir.path(), "mail.pkt")) << term.dump();
  // Reading the directory again keeps the order chosen.
  term.unichar(U'r', VTERM_MOD_CTRL);
  ASSERT_TRUE(term.wait_until([&] { return names_are(by_size); })) << term.dump();
  press(function_key(10));
  expect_clean_exit();
}

TEST_F(FileBrowserTerminal, StoredMessagesOpenOneByOneOrAllWithAltL) {
  start();
  press(VTERM_KEY_DOWN, 3);
  ASSERT_TRUE(browser_at(dir.path(), "netmail")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(browser_at(dir.file("netmail"), "..")) << term.dump();

  // One .msg chosen opens in the viewer; leaving it comes back to the browser.
  press(VTERM_KEY_DOWN, 2);
  ASSERT_TRUE(browser_at(dir.file("netmail"), "2.msg")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Subj: Stored 2")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(browser_at(dir.file("netmail"), "2.msg")) << term.dump();

  // Alt-L lists every message of the directory; F3 (Load) brings the browser back.
  term.unichar(U'l', VTERM_MOD_ALT);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  ASSERT_TRUE(term.wait_for_text("Subj: Stored 1")) << term.dump();
  EXPECT_EQ(term.row_text(5).substr(0, 8), "    2   ");
  press(function_key(3));
  ASSERT_TRUE(browser_at(dir.file("netmail"), "2.msg")) << term.dump();

  // F3 in the viewer of a chosen message brings the browser back too.
  press(function_key(3));
  ASSERT_TRUE(term.wait_for_text("Subj: Stored 2")) << term.dump();
  press(function_key(3));
  ASSERT_TRUE(browser_at(dir.file("netmail"), "2.msg")) << term.dump();

  // Alt-L where there are no messages shows nothing; Esc leaves.
  press(VTERM_KEY_HOME);
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(browser_at(dir.path(), "netmail")) << term.dump();
  press(VTERM_KEY_UP, 2);
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(browser_at(dir.file("alpha"), "..")) << term.dump();
  term.unichar(U'l', VTERM_MOD_ALT);
  term.pump(std::chrono::milliseconds(200));
  EXPECT_TRUE(browser_at(dir.file("alpha"), "..")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

TEST_F(FileBrowserTerminal, VanishedDirectoryIsLeftForItsParent) {
  start();
  press(VTERM_KEY_DOWN);
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(browser_at(dir.file("alpha"), "..")) << term.dump();
  ASSERT_EQ(rmdir(dir.file("alpha").c_str()), 0);
  term.send_raw("\x12");  // Ctrl-R reads the directory again
  ASSERT_TRUE(row_is(kHeaderRow, " " + dir.path())) << term.dump();
  EXPECT_EQ(term.screen_text().find(" alpha "), std::string::npos) << term.dump();
  press(VTERM_KEY_ESCAPE);
  expect_clean_exit();
}

TEST_F(FileBrowserTerminal, UnreadableDirectoryIsReportedAndTheBrowserStays) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  ASSERT_EQ(chmod(dir.file("alpha").c_str(), 0), 0);
  start();
  press(VTERM_KEY_DOWN);
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Can't enter directory")) << term.dump();
  term.unichar(U'x');
  ASSERT_TRUE(browser_at(dir.path(), "alpha")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  expect_clean_exit();
  chmod(dir.file("alpha").c_str(), 0755);
}

TEST_F(FileBrowserTerminal, LoadInAPacketNamedOnTheCommandLineShowsTheBrowser) {
  WorkingDirectory here(dir.path());
  ASSERT_TRUE(term.start("satchel", {"mail.pkt", "-c"}, {"TZ=UTC"}));
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  press(function_key(3));
  ASSERT_TRUE(browser_at(dir.path(), "..")) << term.dump();
  term.unichar(U'x', VTERM_MOD_ALT);
  expect_clean_exit();
}

TEST_F(FileBrowserTerminal, XLeavesSatchelWithoutAlt) {
  WorkingDirectory here(dir.path());
  ASSERT_TRUE(term.start("satchel", {"-c"}, {"TZ=UTC"}));
  ASSERT_TRUE(browser_at(dir.path(), "..")) << term.dump();
  term.type("x");
  expect_clean_exit();
}

TEST_F(FileBrowserTerminal, DriveDialogOffersTheRootsAndChangesToTheOneChosen) {
  test_files::TempDir home;
  start({"HOME=" + home.path()});
  press(function_key(2));
  ASSERT_TRUE(term.wait_for_text("Choose drive:")) << term.dump();
  ASSERT_TRUE(term.wait_for_text(" 1  / ")) << term.dump();
  ASSERT_TRUE(term.wait_for_text(" 2  " + home.path() + " ")) << term.dump();
  // Esc leaves the directory as it was.
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("Choose drive:") == std::string::npos;
  })) << term.dump();
  EXPECT_TRUE(browser_at(dir.path(), "..")) << term.dump();

  press(function_key(2));
  ASSERT_TRUE(term.wait_for_text("Choose drive:")) << term.dump();
  term.unichar(U'2');
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(kHeaderRow) == " " + home.path(); }))
      << term.dump();
  EXPECT_EQ(term.row_text(kFirstRow).substr(0, 3), " ..");

  // Ctrl-\ goes to the root, which has no "..".
  term.send_raw("\x1c");
  ASSERT_TRUE(row_is(kHeaderRow, " /")) << term.dump();
  EXPECT_NE(term.row_text(kFirstRow).substr(0, 3), " ..");
  press(function_key(10));
  expect_clean_exit();
}

// The Time order compares the times themselves: the rows show 70, 99 and 81, and a file of
// 1970 comes before one of 1999, which comes before one of 2081.
TEST_F(FileBrowserTerminal, TimeOrderFollowsTheRealTimesAcrossCenturies) {
  test_files::TempDir times;
  struct File {
    const char* name;
    int year;  // since 1900
  } files[] = {{"a-2081", 181}, {"b-1970", 70}, {"c-1999", 99}};
  for (const File& f : files) {
    test_files::write_file(times.file(f.name), "");
    struct tm when {};
    when.tm_year = f.year;
    when.tm_mday = 2;
    const timespec stamps[2] = {{timegm(&when), 0}, {timegm(&when), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, times.file(f.name).c_str(), stamps, 0), 0);
  }
  start_in(times.path());
  term.unichar(U's', VTERM_MOD_ALT);
  ASSERT_TRUE(term.wait_for_text("Unsorted")) << term.dump();
  press(VTERM_KEY_DOWN, 2);  // Name, Extension, Time
  press(VTERM_KEY_ENTER);
  auto dated = [](const std::string& name, const char* year) {
    return " " + pad(name, 32) + " " + "          0 " + "  02-01-" + year + "  00:00:00";
  };
  ASSERT_TRUE(term.wait_until([&] {
    return term.row_text(kFirstRow + 1) == dated("b-1970", "70") &&
           term.row_text(kFirstRow + 2) == dated("c-1999", "99") &&
           term.row_text(kFirstRow + 3) == dated("a-2081", "81");
  })) << term.dump();
  press(function_key(10));
  expect_clean_exit();
}

// Copy from a stored message opened after a packet of another directory offers the stored
// message's own directory, not the packet's.
TEST_F(FileBrowserTerminal, CopyFromAStoredMessageOffersItsOwnDirectory) {
  start();
  press(VTERM_KEY_DOWN, 5);
  ASSERT_TRUE(browser_at(dir.path(), "mail.pkt")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Packet from:")) << term.dump();
  press(function_key(3));  // Load: back to the browser
  ASSERT_TRUE(browser_at(dir.path(), "mail.pkt")) << term.dump();
  press(VTERM_KEY_UP, 2);
  ASSERT_TRUE(browser_at(dir.path(), "netmail")) << term.dump();
  press(VTERM_KEY_ENTER);
  press(VTERM_KEY_DOWN);
  ASSERT_TRUE(browser_at(dir.file("netmail"), "1.msg")) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Subj: Stored 1")) << term.dump();
  press(function_key(5));
  ASSERT_TRUE(term.wait_for_text("Copy current message to")) << term.dump();
  ASSERT_TRUE(term.wait_for_text(dir.file("netmail") + "/")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("Copy current message to") == std::string::npos;
  })) << term.dump();
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(browser_at(dir.file("netmail"), "1.msg")) << term.dump();
  press(function_key(10));
  expect_clean_exit();
}

}  // namespace
