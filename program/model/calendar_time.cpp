// Calendar times from the two-digit-year dates of messages and browser listings.
#include "model/calendar_time.h"

#include <strings.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace satchel {

namespace {

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

int full_year(int two_digit_year) {
  return two_digit_year >= 0 && two_digit_year < 80 ? 2000 + two_digit_year : 1900 + two_digit_year;
}

namespace {

// The system's conversion looks at the time zone file again at every call (a system call
// each): sorting many messages by date would spend most of its time there. The time is worked
// out as if the fields were UTC, moved by the zone's offset at that time and taken when the
// local-time conversion (which reads the zone once) gives back exactly the fields asked for
// and the offset holds for half a day around; near a clock change the system converts.

// Days from 1 Jan 1970 to the date (month 1-12) of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

bool in_plain_range(int day, int month, int hour, int minute, int second) {
  return day >= 1 && day <= 31 && month >= 0 && month < 12 && hour >= 0 && hour < 24 &&
         minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// Whether the zone keeps `offset` for half a day either side of `time`: no clock change near
// it makes the fields name a time twice, where the system's own choice holds.
bool same_offset_around(std::time_t time, long offset) {
  for (std::time_t near : {time - 43200, time + 43200}) {
    std::tm local{};
    if (localtime_r(&near, &local) == nullptr || local.tm_gmtoff != offset) return false;
  }
  return true;
}

// The time whose local fields are the given ones, found through the zone's offset; -1 when
// the offsets around it do not lead there.
std::int64_t through_offsets(int day, int month, int year, int hour, int minute, int second) {
  const std::int64_t as_utc =
      days_from_civil(year, month + 1, day) * 86400 + hour * 3600 + minute * 60 + second;
  long offset = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t time = static_cast<std::time_t>(as_utc - offset);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return -1;
    if (local.tm_mday == day && local.tm_mon == month && local.tm_year == year - 1900 &&
        local.tm_hour == hour && local.tm_min == minute && local.tm_sec == second)
      return same_offset_around(time, local.tm_gmtoff) ? static_cast<std::int64_t>(time) : -1;
    if (local.tm_gmtoff == offset) return -1;
    offset = local.tm_gmtoff;
  }
  return -1;
}

std::int64_t converted_by_system(int day, int month, int year, int hour, int minute, int second) {
  std::tm record{};
  record.tm_mday = day;
  record.tm_mon = month;
  record.tm_year = year - 1900;
  record.tm_hour = hour;
  record.tm_min = minute;
  record.tm_sec = second;
  record.tm_isdst = -1;
  std::time_t time = std::mktime(&record);
  return time == static_cast<std::time_t>(-1) ? -1 : static_cast<std::int64_t>(time);
}

}  // namespace

std::int64_t local_calendar_time(int day, int month, int two_digit_year, int hour, int minute,
                                 int second) {
  const int year = full_year(two_digit_year);
  if (in_plain_range(day, month, hour, minute, second)) {
    const std::int64_t time = through_offsets(day, month, year, hour, minute, second);
    if (time != -1) return time;
  }
  return converted_by_system(day, month, year, hour, minute, second);
}

std::int64_t message_calendar_time(std::string_view date_time) {
  // A stored date has at most 20 characters: it is made a C string without an allocation.
  char copy[32];
  std::string longer;
  const char* text = copy;
  if (date_time.size() < sizeof copy) {
    date_time.copy(copy, date_time.size());
    copy[date_time.size()] = '\0';
  } else {
    longer.assign(date_time);
    text = longer.c_str();
  }
  short day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char name[4] = {};
  if (std::sscanf(text, "%2hd %3s %2hd  %2hd:%2hd:%2hd", &day, name, &year, &hour, &minute,
                  &second) != 6)
    return -1;
  int month = 0;
  while (month < 12 && strcasecmp(name, kMonthNames[month]) != 0) ++month;
  return local_calendar_time(day, month, year, hour, minute, second);
}

}  // namespace satchel
