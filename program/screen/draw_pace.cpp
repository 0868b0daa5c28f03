// The draw pace: a token bucket refilled with elapsed time.
#include "screen/draw_pace.h"

#include <algorithm>

namespace satchel {

void DrawPace::restart(Clock::time_point now) {
  tokens_ = burst_;
  last_ = now;
}

bool DrawPace::allow(Clock::time_point now) {
  const double elapsed = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  if (elapsed > 0) tokens_ = std::min<double>(burst_, tokens_ + elapsed * per_second_);
  if (tokens_ < 1) return false;
  tokens_ -= 1;
  return true;
}

}  // namespace satchel
