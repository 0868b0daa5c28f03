// Template expansion and the shell that runs the result.
#include "archives/command_template.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace {

using satchel::expand_template;
// Every command run in this file uses this mode, so none of them can read from the terminal the
// tests were started on.
constexpr satchel::CommandTerminal kDetached = satchel::CommandTerminal::kDetached;

TEST(CommandTemplate, PlaceholdersBecomeQuotedValues) {
  struct Case {
    const char* command;
    const char* file;
    const char* expected;
  };
  // Each value is quoted separately while the text around it stays as written, so %t/%N becomes
  // '/spool'/'file.pkt'. %N drops everything up to the last slash or backslash, and %n and %e
  // split the rest at its last dot: d/f.tar.gz gives f.tar and .gz. An unknown %x and a lone % at
  // the end stay as they are.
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
  // The doubled %% leaves printf its own %s, which writes the name without adding a newline, so
  // the file can be compared byte for byte.
  const std::string command = expand_template("printf '%%s' %f > %d/seen", "", hostile, dir.path());
  EXPECT_EQ(satchel::run_command(command, kDetached), 0);
  EXPECT_EQ(test_files::read_file(dir.file("seen")), hostile);
  // This file would exist if the shell had run the substitution inside the name.
  EXPECT_FALSE(std::ifstream(dir.file("ran")).good());
}

TEST(CommandTemplate, ResultsAreExitStatusSignalOrNotStarted) {
  EXPECT_EQ(satchel::run_command("exit 3", kDetached), 3);
  // $$ is the shell's own id, so the shell itself dies of SIGTERM (15) and the result is 143.
  EXPECT_EQ(satchel::run_command("kill -TERM $$", kDetached), 128 + 15);
  EXPECT_EQ(satchel::run_command("no-such-command-here", kDetached), 127);
}

TEST(CommandTemplate, ADetachedCommandLeadsASessionOfItsOwnWithNothingToReadFrom) {
  // Field 6 of the stat line is the session: the shell's own id when it leads one.
  EXPECT_EQ(satchel::run_command("awk '{ exit !($6 == $1) }' /proc/$$/stat", kDetached), 0);
  // read returns 1 at end of input, so the command fails at once instead of waiting for a line.
  EXPECT_EQ(satchel::run_command("read -r line", kDetached), 1);
  EXPECT_NE(satchel::run_command("exec 3</dev/tty", kDetached), 0);
}

// Only a dash at the very start of the value brings in the ./ prefix; /in/-a.zip stays as it is,
// and an empty value still yields a quoted empty word.
TEST(CommandTemplate, PathsThatLookLikeOptionsAreGivenFromTheCurrentDirectory) {
  EXPECT_EQ(expand_template("x %a %d %f", "-a.zip", "-v", "-out"), "x './-a.zip' './-out' './-v'");
  EXPECT_EQ(expand_template("x %a %d", "/in/-a.zip", "", ""), "x '/in/-a.zip' ''");
}

TEST(CommandTemplate, AMemberNamedLikeAnOptionReachesOnlyACommandThatTakesItAsAName) {
  struct Case {
    const char* command;
    const char* member;
    const char* expected;  // nullptr: refused
  };
  // A -- protects the member only as a whole word standing before it: --x does not count, nor does
  // a -- after %f. With %N the last part of the name decides, so -d/x.pkt passes as x.pkt.
  const Case cases[] = {
      {"zip -d %a -- %f", "-x", "zip -d '/a' -- '-x'"},
      {"arj e -y -p1 -! %a %t/ -- %f", "-d.txt", "arj e -y -p1 -! '/a' '/t'/ -- '-d.txt'"},
      // unzip has no end of options but reads every name as a pattern.
      {"unzip -oj -d %t %a %f", "-x", "unzip -oj -d '/t' '/a' '[-]x'"},
      {"/usr/bin/unzip -o %a %f -d %d", "-d/etc", "/usr/bin/unzip -o '/a' '[-]d/etc' -d '/t'"},
      // lha reads options from its first word alone.
      {"lha dq %a %f", "-rf", "lha dq '/a' '-rf'"},
      {"7z x %a -o%t %f", "-x", nullptr},
      {"7z x %a --x %f", "-x", nullptr},
      {"7z x %f -- %a", "-x", nullptr},
      {"unarj e %a %t/%N", "d/-x.pkt", nullptr},
      {"unarj e %a %t/%N", "-d/x.pkt", "unarj e '/a' '/t'/'x.pkt'"},
      {"7z x %a -o%t %f", "a-b", "7z x '/a' -o'/t' 'a-b'"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> expanded =
        satchel::expand_archiver_template(c.command, "/a", c.member, "/t");
    if (c.expected == nullptr) {
      // The streamed value is evaluated only when the expectation fails, which is when expanded
      // holds a string.
      EXPECT_FALSE(expanded) << c.command << " " << *expanded;
    } else {
      EXPECT_EQ(expanded.value_or("(refused)"), c.expected) << c.command;
    }
  }
}

}  // namespace
