// The command line: switches, the file name, help requests and the texts printed.
#include <gtest/gtest.h>

#include "startup/command_line.h"

using namespace satchel;

namespace {

// Checks how an argument list becomes a CommandLine and what banner_text and usage_text return.
// The parsing tests are tables: each row's arguments go through parse_command_line, and the fields
// that come back are compared with the rest of the row. Results with no column in the first table,
// the second name and the arguments after --write, are checked by separate calls. The texts are
// compared with strings put together in the test.
struct Row {
  std::vector<std::string> arguments;
  StartAction action;
  bool quick_view, auto_view, config_given;
  std::string config_path, file_name;
};

TEST(CommandLine, SwitchesAndNames) {
  // The row without arguments shows the defaults: kRun, quick view on, auto view off, no
  // configuration. Order matters, because a request for usage or for a new configuration file ends
  // the reading: in {"x", "-q", "-h", "-a"} the -q still turns quick view off, but the -a after -h
  // has no effect. A bare -c sets config_given and leaves config_path empty.
  const Row rows[] = {
      {{}, StartAction::kRun, true, false, false, "", ""},
      {{"a.pkt"}, StartAction::kRun, true, false, false, "", "a.pkt"},
      {{"a.pkt", "b.pkt"}, StartAction::kRun, true, false, false, "", "a.pkt"},
      {{"/abs/path.pkt"}, StartAction::kRun, true, false, false, "", "/abs/path.pkt"},
      {{"-q", "-a", "x.pkt"}, StartAction::kRun, false, true, false, "", "x.pkt"},
      {{"-Q", "-A"}, StartAction::kRun, false, true, false, "", ""},
      {{"-qa"}, StartAction::kRun, false, false, false, "", ""},  // only the first letter counts
      {{"-c/etc/satchel.cfg"}, StartAction::kRun, true, false, true, "/etc/satchel.cfg", ""},
      {{"-Cmy.cfg", "p"}, StartAction::kRun, true, false, true, "my.cfg", "p"},
      {{"-c"}, StartAction::kRun, true, false, true, "", ""},
      {{"-l", "-x", "-", "f"}, StartAction::kRun, true, false, false, "", "f"},
      {{"-?"}, StartAction::kUsage, true, false, false, "", ""},
      {{"-h"}, StartAction::kUsage, true, false, false, "", ""},
      {{"-H"}, StartAction::kUsage, true, false, false, "", ""},
      {{"--help"}, StartAction::kUsage, true, false, false, "", ""},
      {{"?anything"}, StartAction::kUsage, true, false, false, "", ""},
      {{"--version"}, StartAction::kVersion, true, false, false, "", ""},
      {{"-s", "-q"}, StartAction::kCreateConfig, true, false, false, "", ""},  // -q never seen
      {{"-S"}, StartAction::kCreateConfig, true, false, false, "", ""},
      {{"x", "-q", "-h", "-a"}, StartAction::kUsage, false, false, false, "", "x"},
      // A slash is a path here, never a switch.
      {{"/h"}, StartAction::kRun, true, false, false, "", "/h"},
      {{"/s", "/q"}, StartAction::kRun, true, false, false, "", "/s"},
      {{"--salvage", "bad.pkt", "new.pkt"}, StartAction::kSalvage, true, false, false, "",
       "bad.pkt"},
  };
  for (const Row& row : rows) {
    std::string joined;
    for (const std::string& a : row.arguments) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    CommandLine line = parse_command_line(row.arguments);
    EXPECT_EQ(row.action, line.action);
    EXPECT_EQ(row.quick_view, line.quick_view);
    EXPECT_EQ(row.auto_view, line.auto_view);
    EXPECT_EQ(row.config_given, line.config_given);
    EXPECT_EQ(row.config_path, line.config_path);
    EXPECT_EQ(row.file_name, line.file_name);
  }
  // The second name is the new packet of --salvage.
  EXPECT_EQ("new.pkt", parse_command_line({"--salvage", "bad.pkt", "new.pkt"}).second_name);
  // What follows --write is its own: a value such as "-h" or "?" is no switch.
  const CommandLine write = parse_command_line({"-q", "--write", "o.pkt", "--subject", "-h", "?"});
  EXPECT_EQ(StartAction::kWrite, write.action);
  // The -q before --write and the word --write itself are not in the list, which keeps the
  // remaining arguments in the order given.
  EXPECT_EQ((std::vector<std::string>{"o.pkt", "--subject", "-h", "?"}), write.write_arguments);
}

TEST(CommandLine, FindTakesTheNextArgumentAsItsText) {
  // --find alone selects kList, while a --dump before it stays in force. With nothing after
  // --find, find_given is still true and the text is empty, which tells that case from a line
  // without --find.
  const struct {
    std::vector<std::string> arguments;
    StartAction action;
    bool find_given;
    std::string find_text, file_name;
  } rows[] = {
      {{"--list", "--find", "НОДЛИСТ", "x.pkt"}, StartAction::kList, true, "НОДЛИСТ", "x.pkt"},
      {{"--find", "-q", "x.pkt"}, StartAction::kList, true, "-q", "x.pkt"},  // a text, no switch
      {{"--dump", "--find", "a b", "x.pkt"}, StartAction::kDump, true, "a b", "x.pkt"},
      {{"x.pkt", "--find"}, StartAction::kList, true, "", "x.pkt"},
      {{"--list", "x.pkt"}, StartAction::kList, false, "", "x.pkt"},
  };
  for (const auto& row : rows) {
    CommandLine line = parse_command_line(row.arguments);
    EXPECT_EQ(row.action, line.action) << row.find_text;
    EXPECT_EQ(row.find_given, line.find_given) << row.find_text;
    EXPECT_EQ(row.find_text, line.find_text);
    EXPECT_EQ(row.file_name, line.file_name);
  }
}

TEST(CommandLine, BannerAndUsageTexts) {
  std::string banner = banner_text();
  // The numbers come from the version macros, so a new version number needs no change here.
  const std::string version = "v" + std::to_string(SATCHEL_VERSION_MAJOR) + "." +
                              std::to_string(SATCHEL_VERSION_MINOR) + ".pre-release";
  // Position 0 means that the banner starts with this text, line break included; what follows the
  // version is left open except for the last character.
  EXPECT_EQ(0u, banner.find("\nSatchel/2 " + version)) << banner;
  EXPECT_EQ('\n', banner.back());
  std::string usage = usage_text();
  EXPECT_EQ('\n', usage[0]);
  const std::string tail =
      "satchel [<filename.ext>] [[-switch][data]]\n   <switch>\n      h: help\n"
      "      q: no quick view window\n      a: auto view message\n      c: config file\n"
      "      s: create config file\n";
  // The switch list stands as it is; the text modes follow it.
  const std::string modes =
      "\nsatchel --dump <file>   write a packet, a .msg file or a message directory as text\n"
      "satchel --list <file>   one line per message: number, from, to, area, subject\n"
      "satchel --list --find <text> <file>\n"
      "                        only the messages holding the text, in any character set\n"
      "satchel --dump --find <text> <file>\n"
      "                        the same messages written whole, as --dump does\n"
      "satchel --salvage <damaged.pkt> <new.pkt>\n"
      "                        write what a damaged packet still holds into a new packet\n"
      "satchel --write <out.pkt|netmail folder> --to <name> --to-address <addr>\n"
      "        --subject <text> [--from <name>] [--from-address <addr>]\n"
      "        [--area <tag> --packet-to <addr>] [--reply-to <file>:<n>] [--charset <set>]\n"
      "        [--attributes pvt,crash,hold,kill,frq] [--password <pw>]\n"
      "                        write one message, its text read from standard input\n"
      "satchel --version       print the version\n";
  // Both parts are searched as one string, so nothing may come between the switch list and the
  // text modes.
  EXPECT_NE(std::string::npos, usage.find(tail + modes)) << usage;
  // Start of the match plus its length must give the size of the whole text, so nothing may follow
  // the last line either.
  EXPECT_EQ(usage.size(), usage.find(tail + modes) + tail.size() + modes.size());
}

}  // namespace
