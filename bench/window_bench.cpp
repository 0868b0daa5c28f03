// Window system speed on the in-memory display: full-screen redraw of a stack of windows,
// and a scrolling text window, with the cells shown per operation.
#include <benchmark/benchmark.h>

#include <string>

#include "bramble.h"
#include "window/memory_display.h"
#include "window/screen_state.h"

namespace {

constexpr char kDoubleBox[] = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

struct Screen {
  bramble::MemoryDisplay display{80, 25};
  bramble::MemoryKeyboard keyboard;
  Screen() {
    bramble::reset_window_system();
    bramble::set_services(&display, &keyboard);
    WINIT(0);
  }
  ~Screen() {
    WRESTORE(0);
    bramble::reset_window_system();
    bramble::set_services(nullptr, nullptr);
  }
};

void report(benchmark::State& state, const bramble::MemoryDisplay& d) {
  double ops = static_cast<double>(state.iterations());
  state.counters["cells_per_op"] = static_cast<double>(d.cells_shown()) / ops;
  state.counters["shows_per_op"] = static_cast<double>(d.show_calls()) / ops;
}

// Ten overlapping framed windows with shadows; each operation hides and shows
// every one of them, bottom first, so the whole stack is drawn again.
void BM_RedrawStackOfWindows(benchmark::State& state) {
  Screen s;
  std::vector<int> stack;
  stack.push_back(WDEFINE(0, 0, 79, 24, 0, 0, nullptr, nullptr));
  for (int i = 0; i < 9; ++i) {
    int h = WDEFINE(i * 4, i * 2, i * 4 + 40, i * 2 + 12, i % 10, 0x80, kDoubleBox, "window");
    for (int row = 0; row < 11; ++row) WPRINTF(h, "row %d of window %d\n", row, h);
    stack.push_back(h);
  }
  for (int h : stack) WSHOW(h);
  s.display.clear_record();
  for (auto _ : state) {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) WHIDE(*it);
    for (int h : stack) WSHOW(h);
  }
  report(state, s.display);
}
BENCHMARK(BM_RedrawStackOfWindows);

// The same redraw inside one freeze: a single full-screen show per operation.
void BM_RedrawStackFrozen(benchmark::State& state) {
  Screen s;
  std::vector<int> stack;
  for (int i = 0; i < 10; ++i) {
    int h = WDEFINE(i * 4, i * 2, i * 4 + 40, i * 2 + 12, i % 10, 0x80, kDoubleBox, "window");
    stack.push_back(h);
  }
  for (int h : stack) WSHOW(h);
  s.display.clear_record();
  for (auto _ : state) {
    WFREEZE();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) WHIDE(*it);
    for (int h : stack) WSHOW(h);
    WUNFREEZE();
  }
  report(state, s.display);
}
BENCHMARK(BM_RedrawStackFrozen);

// One line of text per operation into a full-width framed window that scrolls
// each time, partly covered by another window.
void BM_ScrollingTextWindow(benchmark::State& state) {
  Screen s;
  int text = WDEFINE(0, 0, 79, 24, 0, 0, kDoubleBox, "log");
  int cover = WDEFINE(50, 5, 70, 10, 1, 0x80, kDoubleBox, nullptr);
  WACTIVE(text);
  WSHOW(cover);
  for (int i = 0; i < 30; ++i) WPRINTF(text, "\nfilling line %d", i);
  s.display.clear_record();
  std::string line = "\n" + std::string(70, 'm');
  for (auto _ : state) WPUTS(text, line.c_str());
  report(state, s.display);
}
BENCHMARK(BM_ScrollingTextWindow);

}  // namespace
