// Locales the test machine may not have installed, compiled for the tests from the C
// library's sources: a program run with LOCPATH set to the folder finds them by name.
#pragma once
#include <string>
#include <vector>

namespace test_locale {

// The environment entries ("LOCPATH=...", "LC_ALL=...") that run a program under the locale
// `source`.`charmap` (such as "ru_RU", "KOI8-R"), compiled once per test program; empty when
// it cannot be made (no localedef or no sources).
std::vector<std::string> locale_environment(const std::string& source, const std::string& charmap);

}  // namespace test_locale
