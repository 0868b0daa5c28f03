// The [charsets] rules of satchel.conf as the setup dialog edits and saves them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/undeclared_charset.h"

namespace satchel {

// The names the set of a rule may be picked from, one for each set the program decodes.
const std::vector<std::string>& known_charset_names();
// The name a rule of `charset` is written with ("CP866", "KOI8-R", "LATIN-1", "ISO-8859-5" ...).
std::string charset_name(int charset);

bool same_rule(const CharsetRule& a, const CharsetRule& b);
// "area R50.* = CP866", "address 2:5020/* = KOI8-R".
std::string charset_rule_line(const CharsetRule& rule);

// What is wrong with a rule as typed ("" when nothing): a pattern that is empty or holds what
// the file cannot keep, a set name that names no set. Sets `rule` from the texts otherwise.
std::string check_charset_rule(bool by_area, std::string_view pattern, std::string_view set,
                               CharsetRule& rule);

// `text` (a satchel.conf) with the rules of its [charsets] section made `rules`, in order. A
// line that says a rule still wanted stays as it is written (alias, blanks and all), a changed
// rule takes the place of the old one, and every other line, comment and section stays byte
// for byte; lines of [charsets] that are no rule the program can use are left alone.
std::string with_charset_rules(std::string_view text, const std::vector<CharsetRule>& rules);

// Makes `rules` the rules in use; when they differ from those in use, the next save of the
// configuration also writes them to satchel.conf.
void use_charset_rules(std::vector<CharsetRule> rules);

// The satchel.conf a save writes: the one read at start, else the one beside `config_path`.
std::string settings_save_path(const std::string& config_path);

// Writes the rules in use to satchel.conf when the dialog changed them this run. True when
// nothing had to be written or the file was written (its path into `written`, "" when
// nothing was); false with the message for the user in `error`.
bool save_charset_rules(const std::string& config_path, std::string& written, std::string& error);

}  // namespace satchel
