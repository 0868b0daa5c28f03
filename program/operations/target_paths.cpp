// Names of export targets.
#include "operations/target_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "model/message.h"
#include "model/stored_messages.h"
#include "operations/save_dialogs.h"
#include "screen/open_file.h"

namespace satchel {

namespace {

// Works out and checks the path strings of export targets. The helpers split a path at its last
// '/' and at the last '.' after it, so the callers can change the name and keep directory and
// extension. The functions that take a path by reference assign it only once the new one is
// complete. The file system is only looked at, never changed: a name found free is not reserved,
// and the later create must still cope with a file there.
constexpr std::size_t kMaxNameLength = 255;

std::size_t name_start(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension starts (its dot), or the end of the path when there is none.
std::size_t extension_start(const std::string& path) {
  // A dot before the last '/' belongs to a directory: "a.b/c" has no extension. In "d/.msg" the
  // whole name is extension, and the part to number is empty.
  const std::size_t dot = path.find_last_of('.');
  return dot == std::string::npos || dot < name_start(path) ? path.size() : dot;
}

bool fits(const std::string& path) {
  if (path.size() <= kMaxTargetPath && path.size() - name_start(path) <= kMaxNameLength)
    return true;
  show_error("Path '%s' is too long.", shorten_path(path, 50).c_str());
  return false;
}

// Adds one from the right, each '9' turning to '0' and carrying on. A carry overwrites the first
// character that is no digit: "ab9" becomes "a10".
void step_number(std::string& name) {
  for (std::size_t i = name.size(); i-- > 0;) {
    const char c = name[i];
    if (c < '0' || c > '9') {
      name[i] = '1';
      return;
    }
    if (c != '9') {
      ++name[i];
      return;
    }
    name[i] = '0';
  }
  name.insert(name.begin(), '1');  // all nines, or no name at all
}

// stat follows symbolic links, so a link to the file or another hard link of it matches too.
bool same_file(const struct stat& a, const std::string& path) {
  struct stat b {};
  return !path.empty() && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

std::string default_target_name(const std::string& open_path, std::time_t seconds,
                                unsigned hundredths) {
  std::string directory;
  if (!open_path.empty()) {
    directory = open_path.substr(0, name_start(open_path));
  } else {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) != nullptr) directory = buffer;
    if (!directory.empty() && directory.back() != '/') directory.push_back('/');
  }
  char name[16];
  // Hundredths stay below 256, so they never run into the seconds: 1 second and 5 hundredths give
  // 261, "00000105.pkt".
  const auto number = static_cast<unsigned>(
      (static_cast<unsigned long long>(seconds) * 256u + hundredths) & 0xFFFFFFFFu);
  std::snprintf(name, sizeof name, "%08x.pkt", number);
  return directory + name;
}

std::string default_target_name(const std::string& open_path) {
  struct timeval now {};
  gettimeofday(&now, nullptr);
  return default_target_name(open_path, now.tv_sec, static_cast<unsigned>(now.tv_usec / 10000));
}

bool has_extension(const std::string& path) {
  return extension_start(path) < path.size();
}

bool add_kind_extension(std::string& path, int kind) {
  if (has_extension(path) || names_directory(path)) return true;
  static const char* const kExtensions[] = {".pkt", ".msg", ".txt"};
  if (kind < 0 || kind > 2) return true;
  const std::string longer = path + kExtensions[kind];
  if (!fits(longer)) return false;
  path = longer;
  return true;
}

bool next_msg_name(std::string& path, NameStep step) {
  // kOnce steps even from a free name; kUntilFree leaves a free one as it is.
  bool stepping = step == NameStep::kOnce || file_exists(path);
  while (stepping) {
    const std::size_t start = name_start(path);
    const std::size_t extension = extension_start(path);
    std::string name = path.substr(start, extension - start);
    step_number(name);
    const std::string stepped = path.substr(0, start) + name + path.substr(extension);
    if (!fits(stepped)) return false;
    // Each step starts from the last: with 9.msg and 10.msg there, "9.msg" ends as "11.msg". On
    // failure the path keeps the last name that fitted.
    path = stepped;
    stepping = step == NameStep::kUntilFree && file_exists(path);
  }
  return true;
}

bool names_directory(const std::string& path) {
  struct stat info {};
  return (!path.empty() && path.back() == '/') ||
         (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

bool msg_directory_target(std::string& path) {
  if (!names_directory(path)) return false;
  std::string directory = path;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  // Stays 0 when the directory can't be read, which gives "1.msg".
  long highest = 0;
  if (DIR* dir = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (has_msg_extension(entry->d_name))
        highest = std::max(highest, stored_message_number(entry->d_name));
    closedir(dir);
  }
  if (directory != "/") directory.push_back('/');
  if (highest < std::numeric_limits<long>::max()) ++highest;  // else NextFree steps on by text
  path = directory + std::to_string(highest) + ".msg";
  return true;
}

bool file_exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

bool is_loaded_file(const std::string& path) {
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) return false;
  const MailFile& c = collection();
  // A packet is one file; otherwise each message has its own file to compare.
  if (collection().kind == FileKind::kPacket) return same_file(target, c.path);
  for (const Message* m = c.head; m != nullptr; m = m->next)
    if (same_file(target, m->location_path)) return true;
  return false;
}

}  // namespace satchel
