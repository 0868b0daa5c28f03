// The wait window of a long search: it comes up at once on a large list, else once the
// search has run a moment; it counts the messages searched, and Esc stops the search.
#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

#include "model/message_search.h"
#include "screen/draw_pace.h"

namespace satchel {

class SearchWait {
 public:
  // `total`: the messages the search may go through.
  explicit SearchWait(unsigned total);
  // Takes the window off; keys typed meanwhile (other than the Esc) are read next.
  ~SearchWait();
  SearchWait(const SearchWait&) = delete;
  SearchWait& operator=(const SearchWait&) = delete;

  // The progress function of a search pass that has `before` messages searched before it.
  SearchProgress pass(unsigned before);
  bool stopped() const { return stopped_; }

 private:
  bool update(unsigned searched);
  void show(unsigned searched);

  using Clock = std::chrono::steady_clock;
  unsigned total_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_look_;
  int window_ = 0;
  bool stopped_ = false;
  DrawPace pace_;
  std::vector<std::uint32_t> typed_;  // keys read while looking for Esc
};

}  // namespace satchel
