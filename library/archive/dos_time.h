// MS-DOS packed dates and times, as archives store them.
#pragma once

#include <cstdint>
#include <ctime>

namespace bramble {

struct DosDateTime {
  std::uint16_t time = 0;  // hour * 2048 + minute * 32 + second / 2
  std::uint16_t date = 0;  // (year - 1980) * 512 + month * 32 + day
};

// The local time of a Unix time stamp in DOS form (years outside 1980-2107 are clamped).
DosDateTime dos_from_unix(std::int64_t seconds);
// The Unix time of a DOS date and time taken as local time.
std::time_t unix_from_dos(std::uint16_t date, std::uint16_t time);

}  // namespace bramble
