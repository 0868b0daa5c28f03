// The [charsets] rules as the setup dialog writes them back into satchel.conf: only the rule
// lines change, everything else of the file stays byte for byte, and the file is replaced
// whole or not at all.
#include "screen/charset_settings.h"

#include <bramble.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/settings_file.h"
#include "temp_dir.h"

namespace {

using satchel::CharsetRule;

// The first field is by_area, so a rule made here matches on the area pattern; the number is the
// set as CHRSNAME reports it, for example 866 for CP866.
CharsetRule area(const char* pattern, int charset) {
  return {true, pattern, charset};
}
CharsetRule address(const char* pattern, int charset) {
  return {false, pattern, charset};
}

// Parse errors are collected and dropped on purpose: kFile holds a line with NOSUCHSET, which
// yields no rule, so the three usable rules are all that comes back from it.
std::vector<CharsetRule> rules_of(const std::string& text) {
  std::vector<std::string> errors;
  return satchel::charset_rules(satchel::parse_settings(text), errors);
}

// Order counts, since rules are compared pairwise by position. The size check comes first so that
// b[i] stays in range when a is longer.
bool same_rules(const std::vector<CharsetRule>& a, const std::vector<CharsetRule>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!satchel::same_rule(a[i], b[i])) return false;
  return true;
}

// A file as a user keeps it: other sections before and after, comments, an alias, odd
// blanks, and a line of [charsets] the program cannot use.
const std::string kFile =
    "# my settings\n"
    "[identity]\n"
    "name = Sergey = the sysop\n"
    "\n"
    "[charsets]\n"
    "; Russian echoes\n"
    "area R50.*   =  +7_FIDO\n"
    "area SU.* = CP866\n"
    "area BAD.* = NOSUCHSET\n"
    "address 2:5020/* = KOI8-R\n"
    "\n"
    "[links]\n"
    "uplink = 2:5020/1\n";

// `rules` is the complete list wanted after the rewrite, not a difference: a rule found in `text`
// but missing from the list has to disappear from `expected`.
struct RewriteCase {
  const char* what;
  std::string text;
  std::vector<CharsetRule> rules;
  std::string expected;
};

// Each case is checked three ways: byte for byte against the expected text, by parsing the result
// back into rules, and by comparing the values in the neighbouring sections. The byte comparison
// alone would not show that the expected text really means the rules asked for.
TEST(CharsetSettings, RewriteChangesOnlyTheRuleLines) {
  const std::vector<RewriteCase> cases = {
      {"the same rules: the file as it was, alias and blanks included",
       kFile,
       {area("R50.*", 866), area("SU.*", 866), address("2:5020/*", 20866)},
       kFile},
      {"a changed rule keeps its place",
       kFile,
       {area("R50.*", 866), area("SU.*", 1251), address("2:5020/*", 20866)},
       "# my settings\n[identity]\nname = Sergey = the sysop\n\n[charsets]\n; Russian echoes\n"
       "area R50.*   =  +7_FIDO\narea SU.* = CP1251\narea BAD.* = NOSUCHSET\n"
       "address 2:5020/* = KOI8-R\n\n[links]\nuplink = 2:5020/1\n"},
      {"removed rules go, the comment and the unusable line stay",
       kFile,
       {address("2:5020/*", 20866)},
       "# my settings\n[identity]\nname = Sergey = the sysop\n\n[charsets]\n; Russian echoes\n"
       "area BAD.* = NOSUCHSET\naddress 2:5020/* = KOI8-R\n\n[links]\nuplink = 2:5020/1\n"},
      {"added first and last",
       kFile,
       {area("FIDO7.*", 866), area("R50.*", 866), area("SU.*", 866), address("2:5020/*", 20866),
        address("2:46*", 1125)},
       "# my settings\n[identity]\nname = Sergey = the sysop\n\n[charsets]\n; Russian echoes\n"
       "area FIDO7.* = CP866\narea R50.*   =  +7_FIDO\narea SU.* = CP866\n"
       "area BAD.* = NOSUCHSET\naddress 2:5020/* = KOI8-R\naddress 2:46* = CP1125\n\n"
       "[links]\nuplink = 2:5020/1\n"},
      {"moved: the order decides, so the moved rule is written anew",
       kFile,
       {address("2:5020/*", 20866), area("R50.*", 866), area("SU.*", 866)},
       "# my settings\n[identity]\nname = Sergey = the sysop\n\n[charsets]\n; Russian echoes\n"
       "address 2:5020/* = KOI8-R\narea R50.*   =  +7_FIDO\narea SU.* = CP866\n"
       "area BAD.* = NOSUCHSET\n\n[links]\nuplink = 2:5020/1\n"},
      {"no [charsets] yet, no line end at the end: a new section after a blank line",
       "[identity]\nname = Olga",
       {area("R50.*", 866)},
       "[identity]\nname = Olga\n\n[charsets]\narea R50.* = CP866\n"},
      {"no file yet", "", {area("R50.*", 866)}, "[charsets]\narea R50.* = CP866\n"},
      {"a [Charsets] header with comments only: the rule right after its header",
       "[Charsets]\n# none yet\n\n[links]\n",
       {address("2:5020/*", 20866)},
       "[Charsets]\naddress 2:5020/* = KOI8-R\n# none yet\n\n[links]\n"},
      {"CR LF lines stay CR LF",
       "[charsets]\r\narea SU.* = CP866\r\n[links]\r\n",
       {area("SU.*", 866), area("R50.*", 866)},
       "[charsets]\r\narea SU.* = CP866\r\narea R50.* = CP866\r\n[links]\r\n"},
      {"every rule removed: the section and its other lines stay",
       kFile,
       {},
       "# my settings\n[identity]\nname = Sergey = the sysop\n\n[charsets]\n; Russian echoes\n"
       "area BAD.* = NOSUCHSET\n\n[links]\nuplink = 2:5020/1\n"},
  };
  for (const RewriteCase& c : cases) {
    const std::string written = satchel::with_charset_rules(c.text, c.rules);
    EXPECT_EQ(written, c.expected) << c.what;
    // Reading back also proves the order. In the moved case the address rule must come out first,
    // before R50.* and SU.*, while the BAD.* line left in the text adds no rule.
    EXPECT_TRUE(same_rules(rules_of(written), c.rules)) << c.what;
    // The other sections read back as they were.
    const satchel::SettingsFile before = satchel::parse_settings(c.text);
    const satchel::SettingsFile after = satchel::parse_settings(written);
    // Some cases lack one or both of these sections; then the two sides must simply agree in size.
    for (const char* section : {"identity", "links"}) {
      // This has to stop the test rather than just record a failure, because the loop below uses
      // indexes taken from `before` on `after` as well.
      ASSERT_EQ(before.section(section).size(), after.section(section).size()) << c.what;
      for (std::size_t i = 0; i < before.section(section).size(); ++i)
        EXPECT_EQ(before.section(section)[i]->value, after.section(section)[i]->value) << c.what;
    }
  }
}

// Each name offered reads back as its own set, and every set the program decodes that a rule
// may name is written with a name that reads back as that set.
TEST(CharsetSettings, NamesOfferedReadBackAsTheirSets) {
  const std::vector<std::string>& names = satchel::known_charset_names();
  for (const char* expected : {"UTF-8", "CP437", "CP866", "CP1125", "CP1251", "KOI8-R", "KOI8-U",
                               "ISO-8859-1", "ISO-8859-15", "ASCII", "MAC", "GERMAN"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  // Name to number and back must return the very same spelling, so the list cannot offer two names
  // for one number: charset_name could give back only one of them.
  for (const std::string& name : names) {
    const int charset = CHRSNAME(name.c_str());
    ASSERT_NE(charset, 0) << name;
    EXPECT_EQ(satchel::charset_name(charset), name);
  }
  // For an alias only the number has to survive, not the spelling. +7_FIDO gives 866, whose
  // written name is CP866, and that reads as 866 again.
  for (const char* alias : {"+7_FIDO", "LATIN-1", "LATIN-5", "IBMPC", "CP-866", "FINNISH"}) {
    const int charset = CHRSNAME(alias);
    EXPECT_EQ(CHRSNAME(satchel::charset_name(charset).c_str()), charset) << alias;
  }
}

TEST(CharsetSettings, RuleAsTypedIsCheckedBeforeItIsKept) {
  struct Case {
    bool by_area;
    const char* pattern;
    const char* set;
    const char* problem;  // part of the message, "" for none
    const char* kept;     // the pattern kept
    int charset;
  };
  // The first row shows that blanks around both inputs are dropped and that the set's name may be
  // in lower case. A pattern of blanks alone therefore counts as empty. "=" is refused because it
  // separates pattern from set in a rule line, and a tab inside the pattern gets the same message
  // as bytes outside ASCII.
  const Case cases[] = {
      {true, "  R50.*  ", " +7_fido ", "", "R50.*", 866},
      {false, "2:5020/*", "KOI8-R", "", "2:5020/*", 20866},
      {true, "", "CP866", "needs a pattern", "", 0},
      {true, "   ", "CP866", "needs a pattern", "", 0},
      {true, "R50=X", "CP866", "\"=\"", "", 0},
      {true, "R50.\xD0\x96", "CP866", "ASCII", "", 0},
      {true, "R50\t*", "CP866", "ASCII", "", 0},
      {true, "R50.*", "", "F3", "", 0},
      {true, "R50.*", "FIDO9", "Unknown character set \"FIDO9\"", "", 0},
  };
  for (const Case& c : cases) {
    // A new rule for every row, so that a field left unset by the check cannot pass with the value
    // of the row before.
    CharsetRule rule;
    const std::string problem = satchel::check_charset_rule(c.by_area, c.pattern, c.set, rule);
    // An empty message means the rule was accepted, and only then are its fields compared. The ""
    // and 0 in the refused rows are fillers.
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "") << c.pattern;
      EXPECT_EQ(rule.by_area, c.by_area);
      EXPECT_EQ(rule.pattern, c.kept);
      EXPECT_EQ(rule.charset, c.charset) << c.set;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.pattern << " -> " << problem;
    }
  }
}

// What a directory holds besides `.` and `..`.
std::vector<std::string> entries(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  // A directory that cannot be opened gives an empty list, which fails the comparison with the
  // expected names instead of passing null to readdir.
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    // Copied into a string at once, because the next readdir may overwrite the entry.
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order; sorting lets the result be compared with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SettingsWrite, ReplacesWholeKeepsModeAndLinkAndYieldsToAnotherWriter) {
  test_files::TempDir dir;
  const std::string real = dir.file("real.conf");
  const std::string link = dir.file("satchel.conf");
  test_files::write_file(real, "[links]\nuplink = 2:5020/1\n");
  // A mode without group and other bits, so that a replacement file created with the usual wider
  // permissions would be noticed.
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  // The link text is relative and is resolved from the link's own directory, so it names real.conf
  // beside it.
  ASSERT_EQ(symlink("real.conf", link.c_str()), 0);

  // This snapshot is handed to both writes below. The first finds the file still as read; for the
  // second it is out of date, which must lead to kChanged.
  const satchel::SettingsText read = satchel::read_settings_text(link);
  ASSERT_TRUE(read.exists && read.readable);
  EXPECT_EQ(satchel::write_settings_text(link, "[charsets]\n", read),
            satchel::SettingsWrite::kWritten);
  EXPECT_EQ(test_files::read_file(real), "[charsets]\n");
  struct stat info {};
  // lstat looks at the link itself, where stat would follow it. A writer that renamed its new file
  // over the link would leave a regular file here.
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  // The mask removes the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // Written by someone else after it was read: left as they wrote it.
  test_files::write_file(real, "[identity]\nname = Olga\n");
  EXPECT_EQ(satchel::write_settings_text(link, "[charsets]\narea X = CP866\n", read),
            satchel::SettingsWrite::kChanged);
  EXPECT_EQ(test_files::read_file(real), "[identity]\nname = Olga\n");

  // Created when missing; nothing is written where the directory is missing.
  const std::string fresh = dir.file("new.conf");
  // A missing file counts as readable but not existing, which keeps it apart from one that is
  // there and cannot be read.
  const satchel::SettingsText none = satchel::read_settings_text(fresh);
  EXPECT_FALSE(none.exists);
  EXPECT_TRUE(none.readable);
  EXPECT_EQ(satchel::write_settings_text(fresh, "[charsets]\n", none),
            satchel::SettingsWrite::kWritten);
  // `none` describes this path correctly too, as nothing exists there, so the result is kFailed
  // for the missing directory and not kChanged.
  EXPECT_EQ(satchel::write_settings_text(dir.file("no/satchel.conf"), "x", none),
            satchel::SettingsWrite::kFailed);
  // No temporary file is left behind by any of them.
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"new.conf", "real.conf", "satchel.conf"}));
}

// Saving writes the file only after the rules changed, into the file read at start, and
// keeps what another program wrote there since.
TEST(SettingsWrite, SaveWritesChangedRulesIntoTheFileReadAtStart) {
  test_files::TempDir dir;
  const std::string config = dir.file("satchel.cfg");
  const std::string conf = dir.file("satchel.conf");
  // Live settings and rules are global to the process. They are emptied here and again at the end,
  // so that this test neither inherits rules from another nor leaves its own behind.
  satchel::set_live_settings({});
  satchel::set_charset_rules({});
  std::string written, error;

  // Unchanged rules write nothing, and create no file.
  ASSERT_TRUE(satchel::save_charset_rules(config, written, error)) << error;
  // `written` is the path of the file that was written, and empty when the save had nothing to do.
  EXPECT_EQ(written, "");
  EXPECT_NE(access(conf.c_str(), F_OK), 0);

  test_files::write_file(conf, "[links]\nuplink = 2:5020/1\n");
  satchel::SettingsFile live = satchel::parse_settings(test_files::read_file(conf));
  // parse_settings sees only text, so the path the settings came from has to be filled in by hand.
  live.path = conf;
  satchel::set_live_settings(live);
  // Edited by hand while the program runs.
  test_files::write_file(conf, "[links]\nuplink = 2:5020/1\n# and a comment\n");
  // After set_charset_rules above, a save wrote nothing; rules brought in through
  // use_charset_rules count as a change that the next save must write.
  satchel::use_charset_rules({area("R50.*", 866)});
  ASSERT_TRUE(satchel::save_charset_rules(config, written, error)) << error;
  EXPECT_EQ(written, conf);
  // The comment line is not in `live`, so it can only survive if the save reads the file again and
  // puts the rules into its present text.
  EXPECT_EQ(test_files::read_file(conf),
            "[links]\nuplink = 2:5020/1\n# and a comment\n\n[charsets]\narea R50.* = CP866\n");

  // Saved once, the next save has nothing to write.
  test_files::write_file(conf, "changed by hand = yes\n");
  // The R50.* rule is still in use although the file no longer holds it. Nothing is written all
  // the same: what counts is a change of the rules since the last save, not a difference from the
  // file.
  ASSERT_TRUE(satchel::save_charset_rules(config, written, error)) << error;
  EXPECT_EQ(written, "");
  EXPECT_EQ(test_files::read_file(conf), "changed by hand = yes\n");
  satchel::set_live_settings({});
  satchel::set_charset_rules({});
}

}  // namespace
