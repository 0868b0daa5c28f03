// The text settings file "satchel.conf".
#include "base/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace satchel {

namespace {

// Files larger than this are no settings file of ours.
constexpr std::size_t kMostBytes = 1 << 20;

// The result is a view into the caller's characters, so it must not outlive them. Line ends are
// not trimmed; callers cut those off first.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // Through unsigned char, since std::tolower is undefined for the negative values a plain char
  // can hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool is_file(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Keeps the slash, so a file name can be appended directly: "cfg/satchel.cfg" gives "cfg/". A bare
// name gives "", which leaves the appended name relative to the current directory.
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// One line of a text with what ended it ("" for a last line without an end).
struct TextLine {
  // Both members are views into the split text, which must stay alive and unchanged as long as the
  // lines are used.
  std::string_view body;
  std::string_view end;
};

// Joining every body and end gives the text back exactly. "a\r\nb" gives {"a", CR LF} and {"b",
// ""}; an end at the very end of the text starts no further line. parse_settings counts lines by
// the same rule, so its line N is element N - 1 here.
std::vector<TextLine> split_lines(std::string_view text) {
  std::vector<TextLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back({text.substr(start), {}});
      break;
    }
    std::size_t after = end + 1;
    if (text[end] == '\r' && after < text.size() && text[after] == '\n') ++after;
    lines.push_back({text.substr(start, end - start), text.substr(end, after - end)});
    start = after;
  }
  return lines;
}

// Whether `body` is a "[name]" line; its name in lower case into `name`.
bool section_header(std::string_view body, std::string& name) {
  const std::string_view line = trimmed(body);
  // The size test keeps a lone "[" from counting as both brackets and making the size - 2 below
  // wrap around.
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  name = lower(trimmed(line.substr(1, line.size() - 2)));
  return true;
}

bool is_comment_or_blank(std::string_view body) {
  const std::string_view line = trimmed(body);
  return line.empty() || line.front() == '#' || line.front() == ';';
}

// The path a write goes to: the file a symbolic link names, so the link stays.
std::string write_target(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

// An unreadable file matches nothing, while two missing files match, their texts both being empty.
bool same_contents(const SettingsText& now, const SettingsText& expected) {
  return now.readable && now.exists == expected.exists && now.text == expected.text;
}

SettingsFile& live() {
  // Built on first use, so it is ready even for a caller that runs during static initialisation.
  static SettingsFile settings;
  return settings;
}

}  // namespace

// The pointers lead into `settings` and go stale once that vector is changed or replaced. The name
// is compared exactly, so one with capitals finds nothing.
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
    // CR LF counts as one end; taken as two, it would add an empty line and put every later number
    // out of step with split_lines.
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
    ++number;
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      // A lone "[" is caught here too, so the size - 2 below cannot wrap.
      if (line.back() != ']') {
        file.errors.push_back(std::string("line ").append(std::to_string(number)) +
                              ": a section without its ]");
        continue;
      }
      section = lower(trimmed(line.substr(1, line.size() - 2)));
      continue;
    }
    // Only the first '=' divides the line: "a = b = c" gives the key "a" and the value "b = c".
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
  // A configuration named by the caller settles the place: without a settings file beside it the
  // answer is "", and the other directories are not tried.
  if (!given_config.empty()) {
    const std::string beside = directory_of(given_config) + kName;
    return is_file(beside) ? beside : "";
  }
  std::string local = current_directory;
  // An empty directory stays empty, so the name is then looked up relative to the current
  // directory.
  if (!local.empty() && local.back() != '/') local += '/';
  const std::string user = user_config.empty() ? "" : directory_of(user_config) + kName;
  for (const std::string& path : {local + kName, user, program_directory + kName})
    if (is_file(path)) return path;
  return "";
}

void read_settings_file(const std::string& path, std::FILE* report) {
  // Cleared first, so each early return below leaves empty settings and an empty path, not those
  // of an earlier read.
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
  // Lines with errors were only reported; the settings that did parse still go live.
  live() = std::move(file);
}

// Works in one of two ways: with `replaced` filled, it walks the lines and swaps in `wanted` at
// those numbers; with it empty, it first finds a place to insert. `replaced` must be in ascending
// order, because it is searched by halves and its back() is taken as the last line.
std::string rewrite_section(std::string_view text, std::string_view section,
                            const std::vector<int>& replaced,
                            const std::vector<SectionLine>& wanted) {
  const std::vector<TextLine> lines = split_lines(text);
  std::string ending = "\n";
  for (const TextLine& line : lines)
    if (!line.end.empty()) {
      ending = std::string(line.end);
      break;
    }
  std::string out;
  std::size_t next = 0;  // the first line of `wanted` not yet written
  // A last line without its end gets one only when something follows it.
  auto end_open_line = [&] {
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.append(ending);
  };
  // With `up_to_kept` it stops at the next kept line, which has to wait for its own number to come
  // round. Without it everything left is written as new text, so no kept line may remain by then.
  auto write_new = [&](bool up_to_kept) {
    while (next < wanted.size() && (!up_to_kept || wanted[next].kept_line == 0)) {
      end_open_line();
      out.append(wanted[next++].text).append(ending);
    }
  };
  auto write_line = [&](const TextLine& line) { out.append(line.body).append(line.end); };

  if (!replaced.empty()) {
    const int last = replaced.back();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      const bool ours = std::binary_search(replaced.begin(), replaced.end(), number);
      if (!ours) {
        write_line(lines[i]);
        continue;
      }
      // New lines before a kept one go before it; at a dropped line, those up to the next kept.
      write_new(true);
      if (next < wanted.size() && wanted[next].kept_line == number) {
        write_line(lines[i]);
        ++next;
      }
      // Every kept line has had its turn here, so the rest is new and goes right after the last
      // replaced line, not at the end of the text.
      if (number == last) write_new(false);
    }
    // Writes something only when the last number lies beyond the text's lines, so that the loop
    // never reached it.
    write_new(false);
    return out;
  }

  // Nothing to replace: after the last setting (or the header) of the last such block.
  std::size_t insert_after = lines.size();  // lines.size(): a new block at the end
  bool inside = false;
  std::string name;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (section_header(lines[i].body, name)) {
      // A later block of the same name moves the place on to itself, so the last such block wins.
      inside = name == section;
      if (inside) insert_after = i;
    } else if (inside && !is_comment_or_blank(lines[i].body)) {
      // Comments and blank lines do not move the place, so those after the last setting stay below
      // the new lines.
      insert_after = i;
    }
  }
  // Without this, a missing section would gain a bare header.
  if (wanted.empty()) return std::string(text);
  if (insert_after == lines.size()) {
    out.assign(text);
    end_open_line();
    // A blank line sets the new block off from what precedes it: "a = 1" becomes "a = 1", an empty
    // line, then the header. An empty text starts with the header itself.
    if (!lines.empty()) out.append(ending);
    out.append("[").append(section).append("]").append(ending);
    write_new(false);
    return out;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == insert_after) {
      write_line(lines[i]);
      write_new(false);
    } else {
      write_line(lines[i]);
    }
  }
  return out;
}

SettingsText read_settings_text(const std::string& path) {
  SettingsText found;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is a normal finding, an empty text that may be written anew; any other
    // failure to open makes it unreadable.
    found.readable = errno == ENOENT;
    return found;
  }
  found.exists = true;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    found.readable = false;
    close(fd);
    return found;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // The size is tested before the end of file, so a file whose last piece crosses the limit is
    // refused as well.
    if (n < 0 || found.text.size() > kMostBytes) {
      found.readable = false;
      break;
    }
    if (n == 0) break;
    found.text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return found;
}

SettingsWrite write_settings_text(const std::string& path, std::string_view text,
                                  const SettingsText& expected) {
  const std::string target = write_target(path);
  // In the target's own directory, hence on the same file system, which rename needs to swap the
  // file in one step.
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return SettingsWrite::kFailed;
  struct stat old {};
  mode_t mode;
  if (stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once; for that moment it is 0
    // for the whole process.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  // mkstemp creates the file for its owner alone, so the mode has to be set explicitly.
  bool ok = fchmod(fd, mode) == 0;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    // A write may take only part of the text; `done` carries on from there, and a result of 0
    // counts as failure so the loop cannot spin.
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  // Synced before the rename, so the name does not come to stand for contents that have not
  // reached the disk.
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (!ok) {
    unlink(temp.c_str());
    return SettingsWrite::kFailed;
  }
  // Another program's write since the file was read is not overwritten.
  if (!same_contents(read_settings_text(target), expected)) {
    unlink(temp.c_str());
    return SettingsWrite::kChanged;
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return SettingsWrite::kFailed;
  }
  // The rename itself reaches the disk with the directory.
  const std::string directory = directory_of(target);
  // A failure from here on does not change the result, as the new file is already in place.
  const int dir = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return SettingsWrite::kWritten;
}

// The reference stays good when the settings are replaced, but pointers got from its section() do
// not.
const SettingsFile& live_settings() {
  return live();
}

void set_live_settings(SettingsFile settings) {
  live() = std::move(settings);
}

}  // namespace satchel
