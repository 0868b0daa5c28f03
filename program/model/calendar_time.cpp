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

std::int64_t local_calendar_time(int day, int month, int two_digit_year, int hour, int minute,
                                 int second) {
  std::tm record{};
  record.tm_mday = day;
  record.tm_mon = month;
  record.tm_year = full_year(two_digit_year) - 1900;
  record.tm_hour = hour;
  record.tm_min = minute;
  record.tm_sec = second;
  record.tm_isdst = -1;
  std::time_t time = std::mktime(&record);
  return time == static_cast<std::time_t>(-1) ? -1 : static_cast<std::int64_t>(time);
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
