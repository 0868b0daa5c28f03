// Fuzz target: the [charsets] rules written back into satchel.conf as any bytes. The same
// rules leave the text byte for byte; other rules read back exactly as given, and every
// setting outside [charsets] reads back as it was, in its order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_file.h"
#include "model/undeclared_charset.h"
#include "screen/charset_settings.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<satchel::CharsetRule> rules_of(std::string_view text) {
  std::vector<std::string> errors;
  return satchel::charset_rules(satchel::parse_settings(text), errors);
}

bool same_rules(const std::vector<satchel::CharsetRule>& a,
                const std::vector<satchel::CharsetRule>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!satchel::same_rule(a[i], b[i])) return false;
  return true;
}

std::vector<satchel::Setting> others(std::string_view text) {
  std::vector<satchel::Setting> kept;
  for (const satchel::Setting& setting : satchel::parse_settings(text).settings)
    if (setting.section != "charsets") kept.push_back(setting);
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 14) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<satchel::CharsetRule> old = rules_of(text);
  check(satchel::with_charset_rules(text, old) == text);

  // Some rules dropped, one changed, the order turned, one new: decided by the first byte.
  const unsigned choice = size > 0 ? data[0] : 0;
  std::vector<satchel::CharsetRule> wanted;
  for (std::size_t i = 0; i < old.size(); ++i)
    if (((choice >> (i % 8)) & 1) == 0) wanted.push_back(old[i]);
  if ((choice & 0x10) != 0 && !wanted.empty()) wanted.front().charset = 866;
  if ((choice & 0x20) != 0) wanted.assign(wanted.rbegin(), wanted.rend());
  wanted.push_back({(choice & 0x40) != 0, "R50.*", 20866});

  const std::string written = satchel::with_charset_rules(text, wanted);
  check(same_rules(rules_of(written), wanted));
  const std::vector<satchel::Setting> before = others(text), after = others(written);
  check(before.size() == after.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    check(before[i].section == after[i].section && before[i].key == after[i].key &&
          before[i].value == after[i].value);
  return 0;
}
