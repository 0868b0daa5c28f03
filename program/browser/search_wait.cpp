// The wait window of a long search, with its count and Esc.
#include "browser/search_wait.h"

#include <bramble.h>

#include <cstdio>

#include "screen/main_screen.h"

namespace satchel {

namespace {

// "╒═╕│╛═╘│" in code page 437.
const char kFrame[] = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";
// A search through many messages shows the window at once, any other once it takes a while.
constexpr unsigned kLargeSearch = 10000;
constexpr auto kShowAfter = std::chrono::milliseconds(150);
constexpr auto kLookEvery = std::chrono::milliseconds(40);  // for Esc
constexpr unsigned kClockEvery = 64;                        // messages between clock reads
constexpr int kWidth = 35;
constexpr int kHeight = 7;

}  // namespace

SearchWait::SearchWait(unsigned total)
    : total_(total), last_look_(start_ - kLookEvery), pace_(1, 10) {}

SearchWait::~SearchWait() {
  if (window_ != 0) WRELEASE(window_);
  for (std::uint32_t key : typed_) MPUTKEY(key);
}

SearchProgress SearchWait::pass(unsigned before) {
  return [this, before](unsigned searched) { return update(before + searched); };
}

bool SearchWait::update(unsigned searched) {
  // The first look comes after the first message, so an Esc typed with the Enter that
  // started the search stops it at once.
  if (searched != 1 && searched % kClockEvery != 0) return true;
  const Clock::time_point now = Clock::now();
  if (total_ < kLargeSearch && now - start_ < kShowAfter) return true;
  if (window_ == 0 || pace_.allow()) show(searched);
  if (now - last_look_ >= kLookEvery) {
    last_look_ = now;
    WFOLLOWSIZE();  // the window, centred, follows a new size of the terminal at once
    for (std::uint32_t key = MGETKEY(1); MKEY_LOW(key) != 0; key = MGETKEY(1)) {
      if (MKEY_LOW(key) == MKEY_ESC) {
        stopped_ = true;
        return false;
      }
      typed_.push_back(key);
    }
  }
  return true;
}

void SearchWait::show(unsigned searched) {
  if (window_ == 0) {
    const MainScreen& screen = main_screen();
    const int left = (screen.cols - kWidth) / 2;
    const int top = (screen.rows - kHeight) / 2;
    window_ =
        WDEFINE(left, top, left + kWidth - 1, top + kHeight - 1, 7, 0x83, kFrame, " Please Wait ");
    if (window_ == 0) return;
    keep_centred(window_);
    WCPUTS(window_, 4, "Esc stops the search");
    WACTIVE(window_);
  }
  char text[48];
  std::snprintf(text, sizeof text, "Searching: %u of %u", searched, total_);
  WCPUTS(window_, 2, text);
}

}  // namespace satchel
