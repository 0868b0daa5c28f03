// The record of a Move in progress, and the report of one cut short.
#include "operations/move_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/program_paths.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "model/file_guard.h"
#include "model/message.h"
#include "model/message_text.h"
#include "screen/open_file.h"

namespace satchel {

namespace {

// The record's text: what the user reads in the kept list, and what the next start parses.
//   Source: <path>
//   Target: <path>
//   Messages: <count>
//   (a blank line, a heading, then one line per message)
constexpr const char* kSource = "Source: ";
constexpr const char* kTarget = "Target: ";
constexpr const char* kCount = "Messages: ";

std::string record_text(const std::string& source, const std::string& target) {
  const MailFile& c = collection();
  // The numbers the list shows: a packet's messages counted in file order, a stored
  // message's its own.
  std::unordered_map<const Message*, std::size_t> numbers;
  if (source_is_packet(collection()))
    for (std::size_t i = 0; i < c.file_order.size(); ++i) numbers[c.file_order[i]] = i + 1;
  std::string lines;
  unsigned count = 0;
  for (const Message* m = c.head; m != nullptr; m = m->next) {
    if (m->mark == ' ') continue;
    ++count;
    const long number = source_is_packet(collection()) ? static_cast<long>(numbers[m])
                                                       : static_cast<long>(m->text_offset);
    char line[256];
    std::snprintf(line, sizeof line, "%7ld  %-36.36s %-36.36s %.72s\n", number,
                  std::string(m->from).c_str(), std::string(m->to).c_str(),
                  std::string(m->subject).c_str());
    lines += line;
  }
  char heading[160];
  std::snprintf(heading, sizeof heading, "%7s  %-36s %-36s %s\n", "Number", "From", "To",
                "Subject");
  return std::string(kSource) + source + "\n" + kTarget + target + "\n" + kCount +
         std::to_string(count) + "\n\n" +
         "A Move was cut short after it wrote these messages to its target and before it\n"
         "removed them from its source: they may be in both files.\n\n" +
         heading + lines;
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// The value of the line starting with `key` in the record's first lines.
std::string field(const std::string& text, const char* key) {
  const std::size_t at = text.find(std::string("\n") + key);
  const std::size_t start =
      text.compare(0, std::strlen(key), key) == 0 ? std::strlen(key)
      : at == std::string::npos                   ? std::string::npos
                                                  : at + 1 + std::strlen(key);
  if (start == std::string::npos) return {};
  return text.substr(start, text.find('\n', start) - start);
}

std::string read_record(int fd) {
  std::string text;
  char block[65536];
  ssize_t got;
  while ((got = read(fd, block, sizeof block)) > 0) text.append(block, static_cast<std::size_t>(got));
  return text;
}

// Tells about the record `name` of `folder` when no running satchel holds it, and keeps it as
// a list for the user.
void report_record(const std::string& folder, const char* name) {
  const std::string path = folder + name;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  // A read lock is refused while the satchel doing that Move still holds its write lock.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || lock_whole_file(fd, F_RDLCK) != 0) {
    close(fd);
    return;
  }
  const std::string text = read_record(fd);
  close(fd);
  if (field(text, kSource).empty()) {  // its satchel ended before it wrote a word of it
    unlink(path.c_str());
    return;
  }
  const std::string list = path + ".txt";
  if (rename(path.c_str(), list.c_str()) != 0) return;
  const std::string count = field(text, kCount);
  show_error(
      "A Move was cut short: %s message%s may now be in both\n'%s'\nand '%s'.\nThe list: '%s'",
      count.c_str(), count == "1" ? "" : "s", shorten_path(field(text, kSource), 50).c_str(),
      shorten_path(field(text, kTarget), 50).c_str(), shorten_path(list, 50).c_str());
}

}  // namespace

void MoveRecord::begin(const std::string& folder, const std::string& source,
                       const std::string& target) {
  finish();
  if (folder.empty() || !make_parent_directories(folder + "x")) return;
  std::string name = folder + kMoveRecordPrefix + "XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return;
  fd_ = fd;
  path_ = name;
  if (lock_whole_file(fd, F_WRLCK) != 0 || !write_all(fd, record_text(source, target)) ||
      fdatasync(fd) != 0)
    finish();  // without a record the Move goes on as it would
}

void MoveRecord::finish() {
  if (fd_ < 0) return;
  unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
  path_.clear();
}

void report_cut_short_moves(const std::string& folder) {
  if (folder.empty()) return;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  const std::size_t prefix = std::strlen(kMoveRecordPrefix);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix, kMoveRecordPrefix) == 0 && name.find('.') == std::string::npos)
      names.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : names) report_record(folder, name.c_str());
}

}  // namespace satchel
