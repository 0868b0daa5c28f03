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

// The settings read at start (empty ones before that).
const SettingsFile& live_settings();
// Replaces them, for tests.
void set_live_settings(SettingsFile settings);

}  // namespace satchel
