// The keyboard service on a terminal: bytes read from the terminal, decoded into key events.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "window/terminal_display.h"

namespace bramble {
namespace {

// Turns bytes from the terminal into key events. Each round of the read loop handles screen events
// first, then hands out a key already decoded, and only then polls and reads more bytes for the
// decoder, whose keys the next round picks up. The time of the last byte is kept between calls, so
// the decoder can tell a lone Esc from the start of a sequence. Times come from the monotonic
// clock, which setting the system clock does not disturb.
long long now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool is_suspend_key(const KeyEvent& event) {
  return event.ch == 0x1A && !(event.status & 0x02);
}

}  // namespace

// Builds the decoder on the first read; the screen's settings are copied then and not asked for
// again.
void TerminalKeyboard::ensure_decoder() {
  if (decoder_ready_) return;
  KeyDecoderOptions options;
  options.erase = screen_.erase_char();
  options.codepage = screen_.codepage();
  options.escdelay_ms = screen_.escdelay_ms();
  options.single_byte = screen_.input_single_byte();
  options.high_bytes = screen_.high_bytes();
  decoder_ = KeyDecoder(options, terminfo_key_table());
  decoder_ready_ = true;
}

int TerminalKeyboard::read_key(KeyEvent& event, bool wait) {
  if (!screen_.running()) return 1;
  ensure_decoder();
  for (;;) {
    if (screen_.handle_events()) return kReadResized;
    if (screen_.away()) {
      // In the background: the terminal's keys are another job's.
      screen_.wait_for_foreground();
      continue;
    }
    if (decoder_.next(event)) {
      // Ctrl-Z suspends, as in every full-screen program; the screen comes back whole.
      if (is_suspend_key(event) && screen_.stop_process()) continue;
      event.time = static_cast<std::uint32_t>(now_ms());
      return 0;
    }
    int hold = decoder_.hold_ms();
    long long since = now_ms() - last_byte_ms_;
    int timeout = wait ? -1 : 0;
    // Held bytes limit the wait even when the caller does not want to wait: with a hold of 250 ms
    // and 100 ms gone, poll gets 150.
    if (hold >= 0) timeout = since >= hold ? 0 : static_cast<int>(hold - since);

    pollfd fds[2] = {{screen_.in_fd(), POLLIN, 0}, {screen_.wake_fd(), POLLIN, 0}};
    int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) continue;  // a signal wants a redraw
    if (ready == 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      if (hold >= 0) {
        // Once the hold time is over this settles the held bytes, and the next round delivers any
        // resulting key.
        decoder_.idle(static_cast<int>(now_ms() - last_byte_ms_));
        continue;
      }
      if (!wait) return 1;
      continue;
    }
    unsigned char bytes[256];
    ssize_t n = read(screen_.in_fd(), bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return 1;  // the terminal is gone
    long long now = now_ms();
    // The cap keeps the gap within an int, also for the first read, when the last time is still 0.
    int gap = last_read_full_ ? 0 : static_cast<int>(std::min(now - last_byte_ms_, 1000000LL));
    last_byte_ms_ = now;
    last_read_full_ = n == static_cast<ssize_t>(sizeof bytes);
    for (ssize_t i = 0; i < n; ++i) decoder_.feed(bytes[i], i == 0 ? gap : 0);
  }
}

int TerminalKeyboard::flush() {
  if (!screen_.running()) return 1;
  decoder_.reset();
  return tcflush(screen_.in_fd(), TCIFLUSH) == 0 ? 0 : 1;
}

void TerminalKeyboard::pause(int milliseconds) {
  sleep_ms(milliseconds);
}

void sleep_ms(int milliseconds) {
  timespec ts{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // An interrupted nanosleep leaves the remaining time in ts, so the retry sleeps only the rest.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace bramble
