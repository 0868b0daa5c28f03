// A file named on the command line as a user meets it in a terminal: what is no regular file
// is refused before the screen is taken.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "clean_exit.h"
#include "packet_builder.h"
#include "pty_terminal.h"
#include "temp_dir.h"
#include "test_paths.h"

namespace {

using test_terminal::PtyTerminal;

// A FIFO would block a reader for ever and a device never ends: one line on standard error,
// exit 1, and the shell's screen as it was (nothing but the banner and that line written).
TEST(CommandLineTerminal, FifoOrDeviceIsRefusedWithoutTakingTheScreen) {
  test_files::TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo.pkt").c_str(), 0600), 0);
  for (const std::string& name : {dir.file("fifo.pkt"), std::string("/dev/zero")}) {
    SCOPED_TRACE(name);
    PtyTerminal term;
    term.write_main_screen("$ satchel\r\n");
    ASSERT_TRUE(term.start("satchel", {name, "-c"}));
    const std::string told = "satchel: '" + name + "' is not a regular file";
    EXPECT_TRUE(term.wait_for_text(told)) << term.dump();
    test_terminal::expect_clean_exit(term, 1);
    // The banner, then the refusal: not one byte of screen control besides.
    EXPECT_EQ(term.row_text(0), "$ satchel");
    const std::string banner = term.row_text(2);
    EXPECT_EQ(banner.find("Satchel/2"), 0u) << term.dump();
    EXPECT_EQ(term.row_text(3), told);
    EXPECT_EQ(term.bytes_received(), 2 + banner.size() + 2 + told.size() + 2) << term.dump();
  }
}

// Standard output redirected, so the screen cannot start: the file gets nothing, not even
// the banner, and the terminal shows the one line of the refusal.
TEST(CommandLineTerminal, ARedirectedOutputGetsNoBannerOfAScreenThatCannotStart) {
  test_files::TempDir dir;
  test_files::write_file(dir.file("x.pkt"), test_packets::build_packet({}));
  PtyTerminal term;
  const std::string line =
      "exec satchel '" + dir.file("x.pkt") + "' -c > '" + dir.file("out") + "'";
  ASSERT_TRUE(term.start("/bin/sh", {"-c", line}, {"PATH=" + test_paths::bin_dir() + ":/bin"}));
  test_terminal::ExitStatus status = term.wait_exit();
  EXPECT_EQ(status.code, 1);
  EXPECT_EQ(term.row_text(0), "satchel: the screen needs a terminal on standard input and output")
      << term.dump();
  EXPECT_EQ(term.row_text(1), "");
  EXPECT_EQ(test_files::read_file(dir.file("out")), "");
}

}  // namespace
