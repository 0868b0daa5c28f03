// Fuzz target: satchel.conf as any bytes. The parser never stops short: every line is a
// comment, a section, a setting or an error; the [charsets] rules it yields name known sets;
// a pattern match always ends.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_file.h"
#include "model/undeclared_charset.h"
#include "util/charset.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const satchel::SettingsFile file = satchel::parse_settings(text);
  int lines = 1;
  for (char c : text) lines += c == '\n' || c == '\r';
  check(file.settings.size() + file.errors.size() <= static_cast<std::size_t>(lines));
  for (const satchel::Setting& setting : file.settings) {
    check(!setting.key.empty());
    check(setting.line >= 1 && setting.line <= lines);
    check(setting.key.find_first_of("\r\n") == std::string::npos);
  }
  std::vector<std::string> errors;
  const std::vector<satchel::CharsetRule> rules = satchel::charset_rules(file, errors);
  for (const satchel::CharsetRule& rule : rules) {
    check(bramble::charset_known(rule.charset));
    // Any pattern against any text of the input ends, and * matches everything.
    satchel::pattern_matches(rule.pattern, text.substr(0, 200));
  }
  check(satchel::pattern_matches("*", text.substr(0, 64)));
  if (size > 1) {
    const std::size_t half = size / 2;
    satchel::pattern_matches(text.substr(0, half), text.substr(half));
  }
  return 0;
}
