// Keeps a frequently updated figure (the scanning count) from flooding the terminal: a short
// burst of draws is let through at once, then at most `per_second` draws a second.
#pragma once
#include <chrono>

namespace satchel {

class DrawPace {
 public:
  using Clock = std::chrono::steady_clock;

  DrawPace(int burst, int per_second) : burst_(burst), per_second_(per_second) {}

  // Fills the burst again, as at the start of a new run of draws.
  void restart(Clock::time_point now = Clock::now());
  // True, and one draw used, when a draw may go out at `now`.
  bool allow(Clock::time_point now = Clock::now());

 private:
  int burst_;
  int per_second_;
  double tokens_ = 0;
  Clock::time_point last_{};
};

}  // namespace satchel
