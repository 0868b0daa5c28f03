// Locales compiled for the tests (see compiled_locale.h).
#include "compiled_locale.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "temp_dir.h"

namespace test_locale {

// Compiles a locale with localedef on first request and returns the environment settings that
// select it, or an empty list when no LC_CTYPE file came out.
std::vector<std::string> locale_environment(const std::string& source, const std::string& charmap) {
  static test_files::TempDir folder;
  // Failures are kept too, so a locale that cannot be built costs one localedef run per process.
  static std::map<std::string, bool> made;
  const std::string name = source + "." + charmap;
  auto found = made.find(name);
  if (found == made.end()) {
    const std::string command = "localedef -c -i '" + source + "' -f '" + charmap + "' '" +
                                folder.file(name) + "' >/dev/null 2>&1";
    const int ignored = std::system(command.c_str());  // warnings too: the files decide
    (void)ignored;
    struct stat info {};
    const bool there = stat(folder.file(name + "/LC_CTYPE").c_str(), &info) == 0;
    found = made.emplace(name, there).first;
  }
  if (!found->second) return {};
  // LOCPATH names the parent folder, and LC_ALL the directory inside it.
  return {"LOCPATH=" + folder.path(), "LC_ALL=" + name};
}

}  // namespace test_locale
