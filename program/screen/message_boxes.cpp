// The error box, the question box and the scanning window.
#include "screen/message_boxes.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/file_names.h"
#include "base/user_prompts.h"
#include "bramble.h"
#include "screen/draw_pace.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/shown_text.h"

namespace satchel {

namespace {

// "┌─┐│┘─└│" in code page 437.
const char kNoticeFrame[] = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";

}  // namespace

std::vector<std::string> error_box_lines(const std::string& text, int width) {
  std::vector<std::string> lines;
  if (width < 1) width = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view rest(text.data() + at, end - at);
    // first_chars counts characters and size() gives their bytes, so a UTF-8 character is not
    // split between two lines. With width 5, "abcdefg\nhi" becomes "abcde", "fg" and "hi".
    const std::size_t length = first_chars(rest, static_cast<std::size_t>(width)).size();
    lines.push_back(text.substr(at, length));
    at += length;
    // Dropping the newline here, after the cut, keeps a line of exactly `width` characters from
    // being followed by an empty one. It also moves past an empty line, whose length is 0, so the
    // loop still advances.
    if (at < text.size() && text[at] == '\n') ++at;
  }
  return lines;
}

// One line goes to row 2, two go to rows 1 and 3, and three or four start at row 1 without gaps.
// Any other count starts at row 0.
void error_box_rows(int count, int& first, int& step) {
  first = 0;
  step = 1;
  if (count == 1) {
    first = 2;
  } else if (count == 2) {
    first = 1;
    step = 2;
  } else if (count == 3 || count == 4) {
    first = 1;
  }
}

void show_error_box(const std::string& text) {
  const ScreenWindow& box = main_screen().error_box;
  // Error texts name files: their names show as the user knows them.
  std::vector<std::string> lines = error_box_lines(shown_name(text), box.width);
  int row = 0;
  int step = 1;
  error_box_rows(static_cast<int>(lines.size()), row, step);
  WCLEAR(box.handle);
  WACTIVE(box.handle);
  for (const std::string& line : lines) {
    if (row >= box.height) break;  // more lines than the box has rows
    put_shown_centred(box.handle, row, line);
    row += step;
  }
  // Waits for a key and drops it, unlike the notice box, which hands its key on.
  MGETKEY(0);
  WDEACTIVE(box.handle);
}

void show_notice_box(const std::string& text) {
  constexpr int kNoticeMs = 1500;
  constexpr int kPollMs = 20;
  const std::string shown = shown_name(text);
  const int cols = WSCRMAXX();
  const int rows = WSCRMAXY();
  const int width = std::min(static_cast<int>(char_count(shown)) + 4, std::max(cols - 2, 5));
  const int left = (cols - width) / 2;
  const int top = rows / 2 - 2;
  const int box = WDEFINE(left, top, left + width - 1, top + 2, 7, 0x82, kNoticeFrame, nullptr);
  if (box == 0) return;
  keep_centred(box);
  WSETCURCOLOR(box, 0);
  put_shown_centred(box, 0, shown);
  WACTIVE(box);
  // A key closes the notice and does nothing else: the Esc that closes "Not found" must not
  // also leave the screen below. A new size is taken while it waits, the notice centred on it.
  for (int waited = 0; waited < kNoticeMs; waited += kPollMs) {
    WFOLLOWSIZE();
    if ((MGETKEY(1) & 0xFFFF) != 0) break;
    const struct timespec pause = {0, kPollMs * 1000000L};
    nanosleep(&pause, nullptr);
  }
  WRELEASE(box);
}

int show_question_box(const std::string& line1, const std::string& line2) {
  const ScreenWindow& box = main_screen().question_box;
  // The blank table stays on the key bar after the return, so a screen with its own labels has to
  // show them again.
  show_key_bar(dialog_keys);
  WSETCURCOLOR(box.handle, 4);
  WCLEAR(box.handle);
  WHLINE(box.handle, 0, 2, box.width, 0);
  put_shown_centred(box.handle, 0, shown_name(line1));
  put_shown_centred(box.handle, 1, shown_name(line2));
  WACTIVE(box.handle);
  int menu = WMENUDEFINE(box.handle, WMENU_HORIZONTAL);
  WMENUITEM(menu, 14, 3, "[ Ok ]", 'Y', 0, WMENU_ENDS, nullptr);
  WMENUITEM(menu, 23, 3, "[ Cancel ]", 'N', 1, WMENU_ENDS, nullptr);
  int answer = WMENUGET(menu, 0);
  WMENURELEASE(menu);
  WDEACTIVE(box.handle);
  return answer;
}

namespace {

constexpr int kScanBurst = 4;
constexpr int kScanDrawsPerSecond = 25;

class ScreenPrompts : public UserPrompts {
 public:
  void show_error(const std::string& text) override { show_error_box(text); }
  void show_notice(const std::string& text) override { show_notice_box(text); }
  int ask_question(const std::string& line1, const std::string& line2) override {
    return show_question_box(line1, line2);
  }
  // The list's rows go with the messages they showed when those were freed for this scan,
  // so the screens below can be drawn again for a new size while the box is up.
  void scan_begin() override {
    forget_freed_rows();
    pace_.restart();
    WACTIVE(main_screen().scanning.handle);
  }
  // Counts come on the first message and then every fifth; the pace keeps a long scan from
  // flooding the terminal.
  void scan_progress(unsigned count) override {
    if (count > 1 && count % 5 != 0) return;
    if (!pace_.allow()) return;
    WFOLLOWSIZE();  // the box, centred, follows a new size of the terminal at once
    show_count(count == 0 ? 1u : count);
  }
  void scan_total(unsigned count) override { show_count(count); }
  // The keyboard is looked at every few hundred calls: often enough to answer Esc at once,
  // seldom enough to cost nothing beside the scan.
  bool scan_stop_asked() override {
    if (++stop_calls_ % kStopCheckEvery != 0) return false;
    for (;;) {
      const std::uint32_t key = MGETKEY(1);
      if (MKEY_LOW(key) == 0) return false;
      if (MKEY_LOW(key) == MKEY_ESC) return true;
      if (held_.size() < kHeldKeys) held_.push_back(key);
    }
  }
  void scan_end() override {
    WDEACTIVE(main_screen().scanning.handle);
    for (std::uint32_t key : held_) MPUTKEY(key);
    held_.clear();
    stop_calls_ = 0;
  }

 private:
  static constexpr unsigned kStopCheckEvery = 256;
  static constexpr std::size_t kHeldKeys = 63;  // what the key queue holds

  static void show_count(unsigned count) {
    char text[16];
    // Padding to four places lets a shorter number overwrite a longer one left from an earlier
    // scan.
    std::snprintf(text, sizeof text, "%4u", count);
    WPRINTS(main_screen().scanning.handle, 19, 2, text);
  }

  DrawPace pace_{kScanBurst, kScanDrawsPerSecond};
  unsigned stop_calls_ = 0;
  std::vector<std::uint32_t> held_;
};

ScreenPrompts screen_prompts;

}  // namespace

void install_screen_prompts() {
  set_user_prompts(&screen_prompts);
}

void remove_screen_prompts() {
  // Prompts that someone else has installed in the meantime are left in place.
  if (&user_prompts() == &screen_prompts) set_user_prompts(nullptr);
}

}  // namespace satchel
