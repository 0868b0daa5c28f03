// The character set of a message that declares none: named in satchel.conf for its area or its
// originating address, else by SATCHEL_CODEPAGE, else told from its bytes, else the run's code
// page. Decided once, when the message is read, and kept in its record.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_file.h"
#include "model/message.h"

namespace satchel {

// One line of the [charsets] section of satchel.conf:
//   area PATTERN = SET     (the area tag, without regard to case)
//   address PATTERN = SET  (the originating address as zone:net/node[.point])
// PATTERN may hold * (any run of characters) and ? (any one); SET is any name a CHRS line
// gives. The first line that matches decides.
struct CharsetRule {
  bool by_area = true;
  std::string pattern;
  int charset = 0;
};

// The rules of the [charsets] section of `settings`; each line that is none, or names an
// unknown set, adds "line N: ..." to `errors`.
std::vector<CharsetRule> charset_rules(const SettingsFile& settings,
                                       std::vector<std::string>& errors);

// Takes the rules from the live settings (read_settings_file first); reports what it cannot
// use on `report`.
void load_charset_rules(std::FILE* report);
// Replaces the rules (the setup dialog, tests).
void set_charset_rules(std::vector<CharsetRule> rules);
// The rules in use.
const std::vector<CharsetRule>& charset_rules_in_use();

// Whether `text` matches `pattern` (* and ?), without regard to ASCII case.
bool pattern_matches(std::string_view pattern, std::string_view text);

// The name a set the guess gives is shown by ("CP866", "KOI8-R", "LATIN-1", "UTF-8" ...);
// "CP" and the number for another.
std::string charset_label(int charset);

// Decides the set of `message`, whose CHRS (or CODEPAGE) line declared none, from the rules,
// SATCHEL_CODEPAGE and its names, subject and `text` (its text bytes, or the first of them).
// Sets its `undeclared_charset` and `charset_guessed`; nothing when it declares a set.
void choose_undeclared_charset(Message& message, std::string_view text);

}  // namespace satchel
