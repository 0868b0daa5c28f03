// The temporary directory and the names of extracted files.
#include "archives/extract_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/program_paths.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"

namespace satchel {

namespace {

// Makes each missing directory of `path` with mode 0700.
bool make_directories(const std::string& path) {
  // The search starts at 1 so that a leading '/' gives no empty part: "/a/b" makes "/a", then
  // "/a/b".
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    // Anything already there passes, even a plain file; the caller checks what the final path
    // really is.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

// Whether `path` is `word` or starts with it and a '/'.
bool starts_with_word(const std::string& path, const std::string& word) {
  // "~/tmp" matches "~", but "~bob/tmp" does not.
  return path.rfind(word, 0) == 0 && (path.size() == word.size() || path[word.size()] == '/');
}

}  // namespace

std::string temp_directory_path(const std::string& configured) {
  // A leading word that stands for a directory; without that directory there is no path.
  auto replaced = [&](const std::string& word, const std::string& directory) {
    // With no directory known, "~/tmp" must not turn into "/tmp", so the whole result is empty.
    return directory.empty() ? std::string() : directory + configured.substr(word.size());
  };
  static const std::string cache_variable = "$XDG_CACHE_HOME";
  if (starts_with_word(configured, "~")) return replaced("~", home_directory());
  if (starts_with_word(configured, cache_variable))
    return replaced(cache_variable, user_cache_home());
  return configured;
}

std::optional<std::string> prepare_temp_directory(const std::string& configured) {
  // Trailing slashes are cut before the checks, because lstat on "/x/link/" would follow the link
  // instead of reporting it; a lone "/" stays.
  std::string path = temp_directory_path(configured);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) {
    show_error("No temporary directory is set up.");
    return std::nullopt;
  }
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 && !make_directories(path)) {
    show_error("Can't create temporary directory '%s'", shorten_path(path, 50).c_str());
    return std::nullopt;
  }
  // Looked at afresh, since the directory may have just been made; lstat does not follow a link,
  // so even one to a directory of the user fails S_ISDIR.
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    show_error("Temporary directory '%s' is refused:\nnot a directory of your own",
               shorten_path(path, 50).c_str());
    return std::nullopt;
  }
  return path;
}

std::string stored_base_name(const std::string& stored) {
  const std::size_t slash = stored.find_last_of("/\\");
  std::string base = slash == std::string::npos ? stored : stored.substr(slash + 1);
  // Appended to a directory, these would name that directory or its parent instead of a file, so
  // "docs/.." gives an empty name.
  if (base == "." || base == "..") base.clear();
  return base;
}

}  // namespace satchel
