// MS-DOS packed dates and times, as archives store them.
#include "archive/dos_time.h"

namespace bramble {

DosDateTime dos_from_unix(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // tm_year counts from 1900, so 80 is 1980. A time that localtime_r cannot convert ends here too.
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) return {0, (1 << 5) | 1};  // 1980-01-01
  if (tm.tm_year > 80 + 127) return {(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31};
  DosDateTime d;
  // Seconds are stored in steps of two, so 12:30:45 packs to 25558 and reads back as 12:30:44.
  d.time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  d.date =
      static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  return d;
}

std::time_t unix_from_dos(std::uint16_t date, std::uint16_t time) {
  std::tm tm{};
  tm.tm_year = (date >> 9) + 80;
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  // Lets mktime work out whether daylight saving applied. It also normalises fields out of range:
  // a date of 0 becomes 30 November 1979.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace bramble
