// Calendar times from the two-digit-year dates of messages and browser listings.
#pragma once
#include <cstdint>
#include <string_view>

namespace satchel {

// The year of a two-digit year: 80 to 99 are 1980 to 1999, 0 to 79 are 2000 to 2079 (FidoNet
// dates of this century are written "16 Dec 26"). Other values are taken as 1900 + the value.
int full_year(int two_digit_year);

// Local calendar time of the fields (month 0-11; out-of-range fields are normalised the way
// the system's local-time conversion does it), or -1 when it cannot be converted. The record
// starts zeroed and the system decides on daylight saving time.
std::int64_t local_calendar_time(int day, int month, int two_digit_year, int hour, int minute,
                                 int second);

// A message's `date_time` ("16 Dec 26  13:45:12"; the month name in any case, a name that
// matches none counts as the month after December) as a calendar time; -1 when any of the six
// fields cannot be read or the time cannot be converted.
std::int64_t message_calendar_time(std::string_view date_time);

}  // namespace satchel
