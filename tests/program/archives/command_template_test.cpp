// Template expansion and the shell that runs the result.
#include "archives/command_template.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_dir.h"

namespace {

using satchel::expand_template;

TEST(CommandTemplate, PlaceholdersBecomeQuotedValues) {
  struct Case {
    const char* command;
    const char* file;
    const char* expected;
  };
  const Case cases[] = {
      {"unarj e %a %t/%N", "dir\\file.pkt", "unarj e '/a/A.ARJ' '/spool'/'file.pkt'"},
      {"x %A %F %D %T", "d/f.pkt", "x '/a/A.ARJ' 'd/f.pkt' '/spool' '/spool'"},
      {"%n|%e|%N", "d/f.tar.gz", "'f.tar'|'.gz'|'f.tar.gz'"},
      {"%n|%e", "noext", "'noext'|''"},
      {"100%% %x%", "f", "100% x"},
      {"rm %f", "it's $(x) `y` a&b", "rm 'it'\\''s $(x) `y` a&b'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand_template(c.command, "/a/A.ARJ", c.file, "/spool"), c.expected) << c.command;
  }
}

TEST(CommandTemplate, ValuesReachTheCommandUnchangedAndNeverRunAnything) {
  test_files::TempDir dir;
  const std::string hostile = "$(touch " + dir.file("ran") + ")'q'&b;`x`";
  const std::string command = expand_template("printf '%%s' %f > %d/seen", "", hostile, dir.path());
  EXPECT_EQ(satchel::run_command(command, true), 0);
  EXPECT_EQ(test_files::read_file(dir.file("seen")), hostile);
  EXPECT_FALSE(std::ifstream(dir.file("ran")).good());
}

TEST(CommandTemplate, ResultsAreExitStatusSignalOrNotStarted) {
  EXPECT_EQ(satchel::run_command("exit 3", true), 3);
  EXPECT_EQ(satchel::run_command("kill -TERM $$", true), 128 + 15);
  EXPECT_EQ(satchel::run_command("no-such-command-here", true), 127);
}

}  // namespace
