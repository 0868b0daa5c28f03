// The [charsets] rules of satchel.conf as the setup dialog edits and saves them.
#include "screen/charset_settings.h"

#include <bramble.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "base/settings_file.h"
#include "base/shorten_path.h"

namespace satchel {

namespace {

// A failed save leaves this set, so the next save tries again.
bool rules_changed = false;  // by the dialog, since the last save

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The rules the [charsets] lines of `settings` say, each with its line.
std::vector<std::pair<int, CharsetRule>> rules_with_lines(const SettingsFile& settings) {
  std::vector<std::pair<int, CharsetRule>> found;
  // Each line is parsed alone, in a SettingsFile of its own, because charset_rules returns rules
  // without their line numbers. A line that yields no rule is left out here, and so
  // with_charset_rules never replaces it.
  for (const Setting* setting : settings.section("charsets")) {
    SettingsFile one;
    one.settings.push_back(*setting);
    std::vector<std::string> errors;
    const std::vector<CharsetRule> rule = charset_rules(one, errors);
    if (rule.size() == 1) found.emplace_back(setting->line, rule.front());
  }
  return found;
}

}  // namespace

const std::vector<std::string>& known_charset_names() {
  // Built once, on the first call. The order stays fixed afterwards, which lets the side list use
  // row numbers as indexes.
  static const std::vector<std::string> names = [] {
    static const char* const candidates[] = {
        "UTF-8",       "CP437",       "CP850",       "CP852",       "CP848",       "CP866",
        "CP1125",      "CP1250",      "CP1251",      "CP1252",      "KOI8-R",      "KOI8-U",
        "MAC",         "ASCII",       "ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",  "ISO-8859-4",
        "ISO-8859-5",  "ISO-8859-6",  "ISO-8859-7",  "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-10",
        "ISO-8859-11", "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16", "GERMAN",
        "SWEDISH",     "NORWEIG",     "UK",          "FRENCH",      "ITALIAN",     "SPANISH",
        "PORTU",       "CANADIAN"};
    std::vector<std::string> known;
    std::vector<int> sets;
    for (const char* name : candidates) {
      const int charset = CHRSNAME(name);
      bool seen = false;
      for (int s : sets) seen = seen || s == charset;
      // Drops names CHRSNAME does not know (0) and further names for a set already listed. The
      // earlier candidate wins, so the order of the table decides which name a set is written
      // with.
      if (charset == 0 || seen) continue;
      sets.push_back(charset);
      known.emplace_back(name);
    }
    return known;
  }();
  return names;
}

std::string charset_name(int charset) {
  for (const std::string& name : known_charset_names())
    if (CHRSNAME(name.c_str()) == charset) return name;
  // Reached when no listed name stands for the set.
  return charset_label(charset);
}

// Sets are compared by number, not by name, so a line written with an alias still counts as the
// same rule and can stay as it is.
bool same_rule(const CharsetRule& a, const CharsetRule& b) {
  return a.by_area == b.by_area && a.pattern == b.pattern && a.charset == b.charset;
}

std::string charset_rule_line(const CharsetRule& rule) {
  return std::string(rule.by_area ? "area " : "address ") + rule.pattern + " = " +
         charset_name(rule.charset);
}

// `rule` is assigned only after every check has passed; on a problem the caller's rule is
// untouched.
std::string check_charset_rule(bool by_area, std::string_view pattern, std::string_view set,
                               CharsetRule& rule) {
  pattern = trimmed(pattern);
  set = trimmed(set);
  if (pattern.empty()) return "A rule needs a pattern.";
  for (char c : pattern) {
    // The line in the file has the form "area R50.* = CP866", where "=" parts the pattern from the
    // set.
    if (c == '=') return "A pattern cannot hold \"=\".";
    const auto byte = static_cast<unsigned char>(c);
    // A blank inside the pattern passes; a tab, DEL and any byte from 0x80 up are refused. The
    // cast keeps high bytes from turning negative where char is signed.
    if (byte < 0x20 || byte >= 0x7F)
      return "A pattern is written in ASCII: letters, digits, signs, * and ?.";
  }
  if (set.empty()) return "The rule needs a character set: F3 lists them.";
  // Copied into a string because a string_view need not end in a null.
  const int charset = CHRSNAME(std::string(set).c_str());
  if (charset == 0)
    return "Unknown character set \"" + std::string(set) + "\".\nF3 lists the known ones.";
  rule.by_area = by_area;
  rule.pattern = std::string(pattern);
  rule.charset = charset;
  return "";
}

std::string with_charset_rules(std::string_view text, const std::vector<CharsetRule>& rules) {
  const std::vector<std::pair<int, CharsetRule>> old = rules_with_lines(parse_settings(text));
  // The longest run of old rules the new list keeps in order stays as written.
  const std::size_t n = old.size(), m = rules.size();
  // kept[i][j] is the length of the longest common run, gaps allowed, of old rules from i on and
  // new rules from j on. The extra row and column stay 0 and stand for a list that is used up, so
  // the table is filled from the end.
  std::vector<std::vector<int>> kept(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      kept[i][j] = same_rule(old[i].second, rules[j]) ? kept[i + 1][j + 1] + 1
                                                       : std::max(kept[i + 1][j], kept[i][j + 1]);
  std::vector<SectionLine> wanted;
  std::size_t i = 0, j = 0;
  // Old A B C against new A X C: A keeps its line; at B and X both ways keep one more rule, and
  // the tie drops B first; X is then added, and C keeps its line. X thus stands where B stood. Old
  // rules still left when the new ones run out are dropped.
  while (j < m) {
    if (i < n && same_rule(old[i].second, rules[j]) && kept[i][j] == kept[i + 1][j + 1] + 1) {
      // A line number with no text keeps that line as written; number 0 with a text, as below, is
      // a new line.
      wanted.push_back({old[i].first, {}});
      ++i, ++j;
    } else if (i < n && kept[i + 1][j] >= kept[i][j + 1]) {
      ++i;  // dropped; what replaces it comes next, in its place
    } else {
      wanted.push_back({0, charset_rule_line(rules[j])});
      ++j;
    }
  }
  std::vector<int> replaced;
  // Every old rule line is named, the kept ones too: those that `wanted` does not name again
  // disappear.
  for (const auto& entry : old) replaced.push_back(entry.first);
  return rewrite_section(text, "charsets", replaced, wanted);
}

void use_charset_rules(std::vector<CharsetRule> rules) {
  const std::vector<CharsetRule>& now = charset_rules_in_use();
  bool same = now.size() == rules.size();
  // Order counts: the same rules in another order are a change. The size test above keeps the
  // index inside `now`.
  for (std::size_t i = 0; same && i < rules.size(); ++i) same = same_rule(now[i], rules[i]);
  if (same) return;
  set_charset_rules(std::move(rules));
  rules_changed = true;
}

std::string settings_save_path(const std::string& config_path) {
  if (!live_settings().path.empty()) return live_settings().path;
  // "conf/main.cfg" gives "conf/satchel.conf"; a path without a slash gives plain "satchel.conf",
  // in the current directory.
  const std::size_t slash = config_path.rfind('/');
  return (slash == std::string::npos ? std::string() : config_path.substr(0, slash + 1)) +
         "satchel.conf";
}

bool save_charset_rules(const std::string& config_path, std::string& written,
                        std::string& error) {
  // Cleared before any return, so that a path left from an earlier save is not taken for this one.
  written.clear();
  if (!rules_changed) return true;
  const std::string path = settings_save_path(config_path);
  // Another program writing the file meanwhile: its text is taken up and the rules put in again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Read afresh on each attempt. `now` also goes to write_settings_text, which reports kChanged
    // when the file is no longer what was read.
    const SettingsText now = read_settings_text(path);
    if (!now.readable) {
      error = "Error read settings file " + shorten_path(path, 50);
      return false;
    }
    const std::string text = with_charset_rules(now.text, charset_rules_in_use());
    if (text == now.text) {  // the file already says them, or no file and no rules
      rules_changed = false;
      return true;
    }
    switch (write_settings_text(path, text, now)) {
      case SettingsWrite::kWritten: {
        rules_changed = false;
        written = path;
        // Later saves go to the same file; the other sections keep what was read at start.
        SettingsFile live = live_settings();
        live.path = path;
        set_live_settings(std::move(live));
        return true;
      }
      case SettingsWrite::kChanged:
        // Continues the for loop, not the switch: the rules are merged into the newly read text.
        continue;
      case SettingsWrite::kFailed:
        error = "Error create settings file " + shorten_path(path, 50);
        return false;
    }
  }
  // Three attempts all met a changed file. rules_changed is still set, so a later save starts
  // over.
  error = "Settings file " + shorten_path(path, 50) +
          "\nchanged by another program while saving: saved nothing.";
  return false;
}

}  // namespace satchel
