// The text settings file "satchel.conf": `key = value` lines under `[section]` headers, for the
// settings the binary satchel.cfg has no room for. Read once at start; every part of the
// program looks up its own section.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace satchel {

struct Setting {
  std::string section;  // in lower case; "" before the first header
  std::string key;      // as written, blanks around it dropped
  std::string value;    // as written, blanks around it dropped
  int line = 0;         // from 1
};

struct SettingsFile {
  std::string path;                 // "" when none was read
  std::vector<Setting> settings;    // in the order of the file
  std::vector<std::string> errors;  // "line N: ..." for each line that is none of the forms

  // The settings of `section` (lower case), in file order.
  std::vector<const Setting*> section(std::string_view name) const;
};

// The settings `text` holds. Blank lines and lines whose first non-blank character is '#' or
// ';' are comments; "[name]" starts a section; "key = value" is a setting (the first '=' ends
// the key; the value may be empty). CR LF, LF and CR all end lines.
SettingsFile parse_settings(std::string_view text);

// The first "satchel.conf" that exists: beside `given_config` (the satchel.cfg named with -c)
// when there is one, else in `current_directory`, then beside `user_config`, then in
// `program_directory` (ending with '/'); "" when none does.
std::string choose_settings_path(const std::string& given_config,
                                 const std::string& current_directory,
                                 const std::string& user_config,
                                 const std::string& program_directory);

// Reads `path` into the live settings; a file that cannot be read, or a line in it that
// cannot be parsed, is told on `report` ("■ Error ... satchel.conf ...") and leaves the rest
// as it is. An empty path gives empty settings.
void read_settings_file(const std::string& path, std::FILE* report);

// One line a rewritten section is to hold: a line of the file kept as it is written (its
// number, from 1), or, with `kept_line` 0, a new line of `text`.
struct SectionLine {
  int kept_line = 0;
  std::string text;
};

// `text` with its lines numbered in `replaced` (settings of `section`, in file order) giving
// way to `wanted`, every other line, comment and section kept byte for byte. The kept lines of
// `wanted` must be lines of `replaced`, in file order; a new line goes where the replaced line
// before it was (after the last one at the end), so a changed setting stays in its place. With
// nothing to replace the new lines end the last `section` block, or a new block at the end of
// the text. New lines end as the text's first line does (LF in an empty text).
std::string rewrite_section(std::string_view text, std::string_view section,
                            const std::vector<int>& replaced, const std::vector<SectionLine>& wanted);

// What reading a settings file for a rewrite found.
struct SettingsText {
  bool exists = false;  // false: no such file (an empty text)
  bool readable = true;
  std::string text;
};
SettingsText read_settings_text(const std::string& path);

enum class SettingsWrite { kWritten, kChanged, kFailed };

// Replaces the file at `path` (the file a symbolic link names) with `text`: a temporary file
// beside it, written, synced and renamed over it, so a write killed at any moment leaves the
// old file or the new one. Just before the rename the file must still hold `expected` (or
// still be missing, when `expected` says so): kChanged, with nothing replaced, when another
// program wrote it meanwhile. A new file gets the mode the umask allows, an old one keeps its
// mode.
SettingsWrite write_settings_text(const std::string& path, std::string_view text,
                                  const SettingsText& expected);

// The settings read at start (empty ones before that).
const SettingsFile& live_settings();
// Replaces them, for tests.
void set_live_settings(SettingsFile settings);

}  // namespace satchel
