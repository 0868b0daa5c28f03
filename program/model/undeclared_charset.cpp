// The character set of a message that declares none.
#include "model/undeclared_charset.h"

#include <bramble.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace satchel {

namespace {

// Picks a character set for a message that declares none. The rules live in one list shared by the
// whole program, which load_charset_rules and set_charset_rules replace as a whole and
// rule_charset walks in order. choose_undeclared_charset tries these rules first, then leaves the
// choice open if the environment names a code page, and only then guesses from the bytes.
// Throughout, a set of 0 means that none was found.
std::vector<CharsetRule>& rules() {
  static std::vector<CharsetRule> loaded;
  return loaded;
}

// SATCHEL_CODEPAGE set at all names the set of every undeclared message.
bool code_page_from_environment() {
  // Evaluated on the first call only, so a later change of the environment goes unnoticed; an
  // empty value counts as unset.
  static const bool set = [] {
    const char* value = std::getenv("SATCHEL_CODEPAGE");
    return value != nullptr && value[0] != '\0';
  }();
  return set;
}

bool any_above_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Point 0 is left out, so the pattern 2:5020/1 matches the node itself but not 2:5020/1.3, while
// 2:5020/1* matches both.
std::string address_text(const MessageAddress& address) {
  char text[32];
  if (address.point != 0)
    std::snprintf(text, sizeof text, "%u:%u/%u.%u", address.zone, address.net, address.node,
                  address.point);
  else
    std::snprintf(text, sizeof text, "%u:%u/%u", address.zone, address.net, address.node);
  return text;
}

// The first matching rule wins, so a narrow pattern must stand before a wider one. Area rules are
// passed over for a message without an area.
int rule_charset(const Message& message) {
  for (const CharsetRule& rule : rules()) {
    if (rule.by_area) {
      if (message.area && pattern_matches(rule.pattern, *message.area)) return rule.charset;
    } else if (pattern_matches(rule.pattern, address_text(message.orig))) {
      return rule.charset;
    }
  }
  return 0;
}

}  // namespace

std::string charset_label(int charset) {
  switch (charset) {
    case 20866:
      return "KOI8-R";
    case 21866:
      return "KOI8-U";
    case 28591:
      return "LATIN-1";
    case 65001:
      return "UTF-8";
    default:
      return std::string("CP").append(std::to_string(charset));
  }
}

// With a*c against abcbc, the star first takes b and c matches, but text is left over; the walk
// returns to just after the star, lets it take more, and ends on the last c.
bool pattern_matches(std::string_view pattern, std::string_view text) {
  // The classic two-pointer walk: on a mismatch, the last * takes one more character.
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  // The casts matter: tolower is undefined for negative values other than EOF, which bytes from
  // 0x80 up can be where char is signed.
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  while (t < text.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], text[t])))) {
      ++p, ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern characters still unmatched here, other than trailing stars, mean the text was too
  // short.
  return p == pattern.size();
}

std::vector<CharsetRule> charset_rules(const SettingsFile& settings,
                                       std::vector<std::string>& errors) {
  std::vector<CharsetRule> found;
  for (const Setting* setting : settings.section("charsets")) {
    const std::string where = std::string("line ").append(std::to_string(setting->line)) + ": ";
    const std::string& key = setting->key;
    // The key holds both kind and pattern: "area NET*" splits into "area" and "NET*".
    const std::size_t blank = key.find_first_of(" \t");
    const std::string kind = key.substr(0, blank);
    std::string pattern;
    if (blank != std::string::npos) pattern = key.substr(key.find_first_not_of(" \t", blank));
    CharsetRule rule;
    if (kind == "area") {
      rule.by_area = true;
    } else if (kind == "address") {
      rule.by_area = false;
    } else {
      errors.push_back(where + "not \"area PATTERN\" or \"address PATTERN\"");
      continue;
    }
    if (pattern.empty()) {
      errors.push_back(where + "no pattern");
      continue;
    }
    rule.pattern = pattern;
    rule.charset = CHRSNAME(setting->value.c_str());
    // A rule with set 0 must not get into the list, since rule_charset's caller would take its
    // match for no match.
    if (rule.charset == 0) {
      errors.push_back(where + "unknown character set \"" + setting->value + "\"");
      continue;
    }
    found.push_back(rule);
  }
  return found;
}

void load_charset_rules(std::FILE* report) {
  std::vector<std::string> errors;
  // Lines in error are dropped one by one; the good ones still take effect.
  rules() = charset_rules(live_settings(), errors);
  for (const std::string& error : errors)
    std::fprintf(report, "\xE2\x96\xA0 Error in settings file %s, %s\n",
                 live_settings().path.c_str(), error.c_str());
}

void set_charset_rules(std::vector<CharsetRule> replacement) {
  rules() = std::move(replacement);
}

const std::vector<CharsetRule>& charset_rules_in_use() {
  return rules();
}

void choose_undeclared_charset(Message& message, std::string_view text) {
  // Cleared first, so every early return leaves a defined result and nothing from an earlier
  // decision.
  message.undeclared_charset = 0;
  message.charset_guessed = false;
  if (message.charset != 0) return;
  if (const int named = rule_charset(message); named != 0) {
    message.undeclared_charset = named;
    return;
  }
  if (code_page_from_environment()) return;
  const std::string_view from = message.from, to = message.to, subject = message.subject;
  const bool names_above = any_above_ascii(from) || any_above_ascii(to) || any_above_ascii(subject);
  const int run = WGETCODEPAGE();
  int guessed = 0;
  if (!names_above) {
    guessed = CHRSGUESS(text.data(), text.size(), run);
  } else {
    // The names and subject count as lines of the text.
    thread_local std::string all;
    all.assign(from).append("\r").append(to).append("\r").append(subject).append("\r");
    // Copies at most 65536 bytes of the text, which bounds the cost for long messages.
    all.append(text.substr(0, 1 << 16));
    guessed = CHRSGUESS(all.data(), all.size(), run);
  }
  if (guessed == run) return;  // no evidence, or the run's own page
  message.undeclared_charset = guessed;
  message.charset_guessed = true;
}

}  // namespace satchel
