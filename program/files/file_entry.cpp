// One entry of a directory listing and its display line.
#include "files/file_entry.h"

#include <bramble.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "screen/shown_text.h"

namespace satchel {
namespace {

constexpr int kSizeDigits = 9;  // "999.999.999" fills the column's 11 characters
constexpr int kNameColumns = 32;
constexpr int kMinNameColumns = 24;
constexpr int kFullWidth = 80;
constexpr std::size_t kAfterName = 47;  // size, date, time and attributes with their blanks
const char kHeading[] =
    " Name                                    Size     Date      Time    R/O Sys Hid";

// The columns the name gives way by on a listing `width` wide.
int name_cut(int width) {
  return std::clamp(kFullWidth - width, 0, kNameColumns - kMinNameColumns);
}

// Years before 1900 count back from 100, so the field never shows a minus sign.
int two_digit_year(const struct tm& time) {
  // The remainder keeps the sign of tm_year, so 1899 (-1) becomes (-1 + 100) % 100 = 99, while
  // 2026 (126) becomes 26.
  return (time.tm_year % 100 + 100) % 100;
}

}  // namespace

std::string size_column(bool directory, std::uint64_t size) {
  if (directory) return "   <SUB-DIR>";
  char number[32];
  // A size up to this bound also fits a 32-bit unsigned long, so the cast below loses nothing.
  if (size <= 999999999ULL) {
    STRNUM2STR(static_cast<unsigned long>(size), kSizeDigits, number);
    return std::string(number) + " ";
  }
  // One digit gives way to the unit letter.
  static const char kUnits[] = {'K', 'M', 'G', 'T', 'P', 'E'};
  std::uint64_t value = size;
  // Divides until eight digits are enough, dropping fractions: 1000000000 bytes give 976562 with
  // K, but 200000000000 give 195312500 K, which is too long, and so 190734 with M.
  for (char unit : kUnits) {
    value /= 1024;
    if (value <= 99999999ULL || unit == 'E') {
      STRNUM2STR(static_cast<unsigned long>(value), kSizeDigits - 1, number);
      return std::string(number) + unit + " ";
    }
  }
  return std::string(12, ' ');
}

std::string display_line(const FileEntry& entry, const struct tm& modified) {
  // An attribute that is not set leaves four blanks, so the later ones stay in their columns.
  const std::string attributes = std::string(entry.read_only ? "R/O " : "    ") +
                                 (entry.system ? "Sys " : "    ") +
                                 (entry.hidden ? "Hid " : "    ");
  char rest[128];
  std::snprintf(rest, sizeof rest, " %s  %02d-%02d-%02d  %02d:%02d:%02d  %s",
                size_column(entry.directory, entry.size).c_str(), modified.tm_mday,
                modified.tm_mon + 1, two_digit_year(modified), modified.tm_hour, modified.tm_min,
                modified.tm_sec, attributes.c_str());
  // Built by appending: GCC 12 at -O3 warns falsely on `" " + std::string`.
  std::string line = " ";
  // The name is appended to the string and kept out of `rest`, so the byte length of its UTF-8
  // text cannot use up that fixed buffer.
  line += fit_shown_name(entry.name, kNameColumns);
  line += rest;
  return line;
}

std::string fitted_line(const FileEntry& entry, int width) {
  const int cut = name_cut(width);
  if (cut == 0 || entry.line.size() < kAfterName) return entry.line;
  std::string line = " ";
  line += fit_shown_name(entry.name, kNameColumns - cut);
  line.append(entry.line, entry.line.size() - kAfterName, kAfterName);
  return line;
}

std::string fitted_heading(int width) {
  std::string heading = kHeading;
  heading.erase(5, static_cast<std::size_t>(name_cut(width)));  // blanks after "Name"
  return heading;
}

FileEntry make_file_entry(const std::string& name, const struct stat& info, bool user_may_write) {
  FileEntry entry;
  entry.name = name;
  entry.directory = S_ISDIR(info.st_mode);
  // A negative st_size would turn into a huge unsigned number, so it counts as 0.
  entry.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  entry.read_only = (info.st_mode & S_IWUSR) == 0 || !user_may_write;
  entry.system = !entry.directory && !S_ISREG(info.st_mode);
  entry.hidden = name.size() > 0 && name[0] == '.' && name != "..";
  entry.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  entry.modified_ns = info.st_mtim.tv_nsec;
  // Zeroed because the result of localtime_r is not checked: the row must not be built from
  // uninitialised fields.
  struct tm modified {};
  const time_t when = info.st_mtime;
  localtime_r(&when, &modified);
  // Comes last, since the row is built from the name, size and flags set above.
  entry.line = display_line(entry, modified);
  return entry;
}

}  // namespace satchel
