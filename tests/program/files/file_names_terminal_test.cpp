// File names under a UTF-8 locale as a user meets them: the real satchel in a pseudo-terminal
// (LC_ALL=C.UTF-8) shows UTF-8 names as characters in the browsers, the dialogs and the
// messages, turns typed text into the same names on disk, and still shows and opens a name
// that is not valid UTF-8.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "clean_exit.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"

namespace {

using test_terminal::function_key;
using test_terminal::PtyTerminal;
using namespace std::chrono_literals;

constexpr int kHeaderRow = 1;
constexpr int kFirstRow = 4;
constexpr int kStatusRow = 22;

const std::string kDir = "d\xC3\xAFr \xC3\xBC";   // "dïr ü": 5 characters, 7 bytes
const std::string kName = "n\xC3\xA4.pkt";        // "nä.pkt"
const std::string kBadName = "bad\xFF.pkt";       // not UTF-8
const std::string kBadShown = "bad\xC2\xA0.pkt";  // its 0xFF as the code page 437 glyph

std::string packet_with(const std::string& subject) {
  test_packets::PacketPlan plan;
  plan.messages.resize(1);
  plan.messages[0].subject = subject;
  return test_packets::build_packet(plan);
}

bool exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

class FileNamesTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(dir.file(kDir).c_str(), 0755), 0);
    test_files::write_file(dir.file(kName), packet_with("Umlaut name"));
    test_files::write_file(dir.file(kBadName), packet_with("Bad name"));
    test_files::write_file(dir.file(kDir + "/mail.pkt"), packet_with("In the directory"));
  }
  void TearDown() override { EXPECT_EQ(chdir("/"), 0); }

  bool status_is(const std::string& name) {
    return term.wait_until([&] { return term.row_text(kStatusRow) == " " + name; });
  }
  void press(VTermKey key, int times = 1) {
    for (int i = 0; i < times; ++i) term.key(key);
  }

  test_files::TempDir dir;
  PtyTerminal term;
};

TEST_F(FileNamesTerminal, BrowserShowsNamesAsCharactersAndOpensEveryOne) {
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  ASSERT_TRUE(term.start("satchel", {"-c"}, {"TZ=UTC"}));
  ASSERT_TRUE(term.wait_for_text("R/O Sys Hid")) << term.dump();
  // The name column is 32 characters wide whatever the bytes: the columns stay in line.
  ASSERT_TRUE(term.wait_until([&] {
    return term.row_text(kFirstRow + 1).find(" " + kDir + std::string(27, ' ') + "    <SUB-DIR>") ==
               0 &&
           term.row_text(kFirstRow + 2).find(" " + kBadShown + std::string(24, ' ') + " ") == 0 &&
           term.row_text(kFirstRow + 3).find(" " + kName + std::string(26, ' ') + " ") == 0;
  })) << term.dump();

  // Each opens: the UTF-8 name, and the one that is not UTF-8 by its own bytes.
  press(VTERM_KEY_DOWN, 3);
  ASSERT_TRUE(status_is(kName)) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Subj: Umlaut name")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(status_is(kName)) << term.dump();
  press(VTERM_KEY_UP);
  ASSERT_TRUE(status_is(kBadShown)) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Subj: Bad name")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(status_is(kBadShown)) << term.dump();

  // The directory's name in the header as it is.
  press(VTERM_KEY_UP);
  ASSERT_TRUE(status_is(kDir)) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(kHeaderRow) == " " + dir.file(kDir); }))
      << term.dump();
  press(function_key(10));
  test_terminal::expect_clean_exit(term);
}

// The default target keeps the directory's name; what is typed becomes the same name on disk
// (not code page bytes), an existing directory typed by name is found, and a message about a
// path shows its characters.
TEST_F(FileNamesTerminal, TypedTargetsAreTheSystemsNames) {
  ASSERT_TRUE(term.start("satchel", {dir.file(kDir + "/mail.pkt"), "-c"}));
  ASSERT_TRUE(term.wait_for_text("Subj: In the directory")) << term.dump();
  // F5 on the current message, `edit` in the target field, then Enter there and in the
  // Header dialog.
  auto copy_to = [&](const std::function<void()>& edit) {
    press(function_key(5));
    ASSERT_TRUE(term.wait_for_text("Copy current message to")) << term.dump();
    edit();
    press(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.wait_for_text("Header")) << term.dump();
    press(VTERM_KEY_ENTER);
  };
  auto written = [&](const std::string& path) {
    return term.wait_until([&] { return exists(path); }, 10000ms);
  };

  copy_to([&] {
    ASSERT_TRUE(term.wait_for_text(dir.file(kDir) + "/")) << term.dump();
    press(VTERM_KEY_END);
    press(VTERM_KEY_BACKSPACE, 12);  // the default "%08x.pkt"
    term.type("n\xC3\xA4.pkt");
    ASSERT_TRUE(term.wait_for_text(dir.file(kDir) + "/" + kName)) << term.dump();
  });
  ASSERT_TRUE(written(dir.file(kDir + "/" + kName))) << term.dump();

  // Typed whole: the directory that exists under its UTF-8 name takes the packet.
  copy_to([&] { term.type(dir.file("d\xC3\xAFr \xC3\xBC/typed.pkt")); });
  ASSERT_TRUE(written(dir.file(kDir + "/typed.pkt"))) << term.dump();

  // A directory that does not exist: the message names it as typed.
  copy_to([&] { term.type(dir.file("n\xC3\xB6 such/x.pkt")); });
  ASSERT_TRUE(term.wait_for_text("n\xC3\xB6 such/")) << term.dump();
  EXPECT_TRUE(term.wait_for_text("Error")) << term.dump();
  term.unichar(U'x');
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("n\xC3\xB6 such/") == std::string::npos;
  })) << term.dump();
  press(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(term);
}

// Names stored in an archive by this system are UTF-8 too: the rows and the status line show
// them as characters.
TEST_F(FileNamesTerminal, ArchiveBrowserShowsStoredNamesAsCharacters) {
  const std::string pack =
      "cd '" + dir.path() + "' && zip -q a.zip '" + kName + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(pack.c_str()), 0);
  ASSERT_EQ(rename(dir.file("a.zip").c_str(), dir.file(kDir + "/a.zip").c_str()), 0);
  ASSERT_TRUE(term.start("satchel", {dir.file(kDir + "/a.zip"), "-c"}, {"TZ=UTC"}));
  ASSERT_TRUE(term.wait_for_text("ZIP: " + dir.file(kDir + "/a.zip"))) << term.dump();
  ASSERT_TRUE(term.wait_until([&] {
    const std::string row = term.row_text(kFirstRow);
    return row.size() > kName.size() &&
           row.compare(row.size() - kName.size(), kName.size(), kName) == 0;
  })) << term.dump();
  EXPECT_TRUE(status_is(kName)) << term.dump();
  press(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.wait_for_text("Subj: Umlaut name")) << term.dump();
  press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(status_is(kName)) << term.dump();
  press(VTERM_KEY_ESCAPE);
  test_terminal::expect_clean_exit(term);
}

}  // namespace
