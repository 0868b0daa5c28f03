// The text settings file "satchel.conf".
#include "base/settings_file.h"

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace satchel {

namespace {

// Files larger than this are no settings file of ours.
constexpr std::size_t kMostBytes = 1 << 20;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool is_file(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

SettingsFile& live() {
  static SettingsFile settings;
  return settings;
}

}  // namespace

std::vector<const Setting*> SettingsFile::section(std::string_view name) const {
  std::vector<const Setting*> found;
  for (const Setting& setting : settings)
    if (setting.section == name) found.push_back(&setting);
  return found;
}

SettingsFile parse_settings(std::string_view text) {
  SettingsFile file;
  std::string section;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
    ++number;
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        file.errors.push_back(std::string("line ").append(std::to_string(number)) +
                              ": a section without its ]");
        continue;
      }
      section = lower(trimmed(line.substr(1, line.size() - 2)));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || trimmed(line.substr(0, equals)).empty()) {
      file.errors.push_back(std::string("line ").append(std::to_string(number)) +
                            ": not \"key = value\"");
      continue;
    }
    file.settings.push_back({section, std::string(trimmed(line.substr(0, equals))),
                             std::string(trimmed(line.substr(equals + 1))), number});
  }
  return file;
}

std::string choose_settings_path(const std::string& given_config,
                                 const std::string& current_directory,
                                 const std::string& user_config,
                                 const std::string& program_directory) {
  constexpr const char* kName = "satchel.conf";
  if (!given_config.empty()) {
    const std::string beside = directory_of(given_config) + kName;
    return is_file(beside) ? beside : "";
  }
  std::string local = current_directory;
  if (!local.empty() && local.back() != '/') local += '/';
  const std::string user = user_config.empty() ? "" : directory_of(user_config) + kName;
  for (const std::string& path : {local + kName, user, program_directory + kName})
    if (is_file(path)) return path;
  return "";
}

void read_settings_file(const std::string& path, std::FILE* report) {
  live() = SettingsFile{};
  if (path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
  }
  if (!in || text.size() > kMostBytes) {
    std::fprintf(report, "\xE2\x96\xA0 Error read settings file %s\n", path.c_str());
    return;
  }
  SettingsFile file = parse_settings(text);
  file.path = path;
  for (const std::string& error : file.errors)
    std::fprintf(report, "\xE2\x96\xA0 Error in settings file %s, %s\n", path.c_str(),
                 error.c_str());
  live() = std::move(file);
}

const SettingsFile& live_settings() {
  return live();
}

void set_live_settings(SettingsFile settings) {
  live() = std::move(settings);
}

}  // namespace satchel
