// Bytes the terminal display writes for a full-screen first draw, a one-row change and a
// one-line scroll of a text window, beside the number of cells that changed. The display
// runs on a pseudo-terminal whose other end only counts what arrives.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "window/terminal_screen.h"

namespace {

using bramble::Cell;

// Reads the terminal's output on its own thread and counts the bytes.
class Counter {
 public:
  // The thread starts reading at once, so thread_ must stay the last member: members are
  // initialised in declaration order, and run() uses fd_, stop_ and bytes_.
  explicit Counter(int fd) : fd_(fd), thread_([this] { run(); }) {}
  ~Counter() {
    stop_ = true;
    thread_.join();
  }
  // The count once nothing more has arrived for a few milliseconds.
  std::size_t settled() {
    // Samples the count, sleeps 5 ms and compares, repeating until two samples agree. Each call
    // therefore takes at least 5 ms, and a pause in the output longer than that ends the wait.
    std::size_t before;
    do {
      before = bytes_;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (bytes_ != before);
    return before;
  }

 private:
  void run() {
    char buffer[16384];
    // The 20 ms poll timeout lets the loop look at stop_ even when no output comes; without it the
    // destructor's join could wait forever.
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0) {
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) bytes_ += static_cast<std::size_t>(n);
      }
    }
  }
  int fd_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> bytes_{0};
  std::thread thread_;
};

constexpr int kRows = 25;
constexpr int kCols = 80;

// A screen like the message viewer's: a framed text window of message lines, a title row
// and a key bar, in several colours.
std::vector<Cell> viewer_screen(int first_line) {
  // A cell holds the character in the low byte and the attribute in the high byte: 0x0720 is a
  // space in attribute 07.
  std::vector<Cell> cells(kRows * kCols, 0x0720);
  auto put = [&](int row, int col, char ch, int attr) {
    // The cast to unsigned char matters where char is signed: '\xCD' would sign-extend and
    // overwrite the attribute bits. With it, 0xCD and 0x1F give 0x1FCD.
    cells[row * kCols + col] = static_cast<Cell>(static_cast<unsigned char>(ch) | (attr << 8));
  };
  for (int col = 0; col < kCols; ++col) {
    put(0, col, ' ', 0x70);
    put(1, col, '\xCD', 0x1F);
    put(kRows - 2, col, '\xCD', 0x1F);
    put(kRows - 1, col, ' ', 0x30);
  }
  for (int row = 2; row < kRows - 2; ++row) {
    put(row, 0, '\xBA', 0x1F);
    put(row, kCols - 1, '\xBA', 0x1F);
    std::string text = "Line " + std::to_string(first_line + row) +
                       ": the quick brown fox jumps over the lazy dog, " +
                       std::to_string((first_line + row) * 7919 % 100000);
    int attr = (first_line + row) % 5 == 0 ? 0x1E : 0x17;
    for (int col = 1; col < kCols - 1; ++col)
      put(row, col, col - 1 < static_cast<int>(text.size()) ? text[col - 1] : ' ', attr);
  }
  std::string keys = "F1 Help  F2 Save  F3 Load  F10 Quit";
  for (std::size_t i = 0; i < keys.size(); ++i) put(kRows - 1, static_cast<int>(i), keys[i], 0x30);
  return cells;
}

// Compares position by position, so b must be at least as long as a.
int changed_cells(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

struct PtyScreen {
  PtyScreen() {
    // The final 0 keeps a TERM that is already set, so the byte counts can depend on the caller's
    // environment.
    setenv("TERM", "xterm-256color", 0);
    std::setlocale(LC_ALL, "C.UTF-8");
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kCols;
    openpty(&master, &slave, nullptr, nullptr, &size);
    // The reader has to run before the screen starts: a pseudo-terminal buffers only a limited
    // amount, and a writer blocks once it is full.
    counter = std::make_unique<Counter>(master);
    bramble::TerminalScreen::Options options;
    options.in_fd = slave;
    options.out_fd = slave;
    options.handle_signals = false;
    screen = std::make_unique<bramble::TerminalScreen>(options);
    std::string error;
    screen->start(error);
    // Lets the start-up output drain before anything is drawn.
    counter->settled();
  }
  ~PtyScreen() {
    // The screen goes first, while the counter still drains whatever it writes on the way out. The
    // counter's thread is joined next, and only then is the descriptor it polls closed.
    screen.reset();
    counter.reset();
    close(master);
    close(slave);
  }
  // Bytes written while `step` runs.
  template <typename Step>
  std::size_t measure(Step step) {
    // Settling before the step keeps earlier output out of the difference, and settling after it
    // catches late bytes. The two waits add at least 10 ms to the time of a measured step.
    std::size_t before = counter->settled();
    step();
    return counter->settled() - before;
  }
  int master = -1;
  int slave = -1;
  std::unique_ptr<Counter> counter;
  std::unique_ptr<bramble::TerminalScreen> screen;
};

void report(benchmark::State& state, double bytes, double cells) {
  state.counters["bytes"] = bytes;
  state.counters["cells_changed"] = cells;
  state.counters["bytes_per_cell"] = cells > 0 ? bytes / cells : 0;
}

void BM_FirstDrawFullScreen(benchmark::State& state) {
  // The baseline for the cell count. No cell of the viewer screen uses attribute 07, so all 25 *
  // 80 = 2000 count as changed.
  std::vector<Cell> blank(kRows * kCols, 0x0720);
  std::vector<Cell> screen = viewer_screen(0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A first draw needs a new terminal each round; its set-up is kept out of the timing.
    state.PauseTiming();
    PtyScreen pty;
    state.ResumeTiming();
    bytes = pty.measure([&] { pty.screen->draw(screen.data(), 0, screen.size()); });
  }
  report(state, static_cast<double>(bytes), changed_cells(blank, screen));
}

void BM_OneRowChange(benchmark::State& state) {
  PtyScreen pty;
  std::vector<Cell> screen = viewer_screen(0);
  pty.screen->draw(screen.data(), 0, screen.size());
  std::size_t bytes = 0;
  int cells = 0;
  int round = 0;
  for (auto _ : state) {
    std::vector<Cell> next = screen;
    // A new line of text in another colour over row 10.
    std::string text = ++round % 2 ? "SEEN-BY: 2:5020/1 2:5020/2 2:5020/3 2:5020/4 2:5020/5"
                                   : "Subject: packet header edited, origin line follows...";
    // Both texts are 53 characters long, so each fully covers the other. From the second round on
    // the colour is already 0x70 and only differing characters count as changed.
    for (std::size_t i = 0; i < text.size(); ++i)
      next[10 * kCols + 1 + i] = static_cast<Cell>(static_cast<unsigned char>(text[i]) | 0x7000);
    cells = changed_cells(screen, next);
    // The pointer and the offset both move to row 10, cell 800, and only that row's 80 cells are
    // passed.
    bytes = pty.measure([&] { pty.screen->draw(next.data() + 10 * kCols, 10 * kCols, kCols); });
    screen = next;
  }
  report(state, static_cast<double>(bytes), cells);
}

void BM_ScrollTextWindow(benchmark::State& state) {
  PtyScreen pty;
  int first = 0;
  std::vector<Cell> screen = viewer_screen(first);
  pty.screen->draw(screen.data(), 0, screen.size());
  std::size_t bytes = 0;
  int cells = 0;
  for (auto _ : state) {
    // The frame, title row and key bar stay the same; only the text inside moves up.
    std::vector<Cell> next = viewer_screen(++first);
    cells = changed_cells(screen, next);
    // The whole screen is passed with no hint of a scroll, so any saving has to come from the
    // display itself.
    bytes = pty.measure([&] { pty.screen->draw(next.data(), 0, next.size()); });
    screen = next;
  }
  report(state, static_cast<double>(bytes), cells);
}

// Iteration counts are fixed, and the counters hold the values of the last round.
BENCHMARK(BM_FirstDrawFullScreen)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneRowChange)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollTextWindow)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
