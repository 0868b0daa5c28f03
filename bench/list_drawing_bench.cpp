// Drawing the message list: satchel on the large packet in a pseudo-terminal, paged through
// with PgDn and stepped with Down. Reports the program's own CPU time per key (from
// /proc/<pid>/stat) and the wall time until the screen is settled.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "big_packet.h"
#include "list_on_screen.h"
#include "pty_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

bench_packets::BenchPacket& bench_packet() {
  static bench_packets::BenchPacket packet;
  return packet;
}

// User and system CPU seconds a process has used so far.
double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;  // the process is gone
  // Fields after the command name in parentheses; utime and stime are fields 14 and 15.
  std::istringstream fields(line.substr(close + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Presses `key` `times` times as fast as a terminal sends them; the manual time is from the
// first key to the last output.
void press_and_time(benchmark::State& state, VTermKey key, int times) {
  const bench_packets::BenchPacket& packet = bench_packet();
  for (auto _ : state) {
    test_terminal::PtyTerminal term;
    if (!bench_packets::start_on_list(term, packet.path)) {
      state.SkipWithError("the list was not drawn");
      break;
    }
    term.pump(std::chrono::milliseconds(300));
    const double cpu_before = cpu_seconds(term.pid());
    const auto start = Clock::now();
    for (int i = 0; i < times; ++i) term.key(key);
    constexpr auto kQuiet = std::chrono::milliseconds(300);
    std::size_t seen = 0;
    do {
      seen = term.bytes_received();
      term.pump(kQuiet);
    } while (term.bytes_received() != seen);
    const double wall = std::chrono::duration<double>(Clock::now() - start - kQuiet).count();
    const double cpu_after = cpu_seconds(term.pid());
    if (cpu_before < 0 || cpu_after < 0) {
      std::fprintf(stderr, "%s\n", term.dump().c_str());
      state.SkipWithError("satchel ended while the keys were pressed");
      break;
    }
    const double cpu = cpu_after - cpu_before;
    state.SetIterationTime(wall);
    state.counters["cpu_ms_per_key"] = cpu * 1000 / times;
    term.key(VTERM_KEY_ESCAPE);
    term.wait_exit(std::chrono::milliseconds(10000));
  }
}

void BM_ListPageDown(benchmark::State& state) {
  press_and_time(state, VTERM_KEY_PAGEDOWN, 1000);
}
BENCHMARK(BM_ListPageDown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_ListDown(benchmark::State& state) {
  press_and_time(state, VTERM_KEY_DOWN, 2000);
}
BENCHMARK(BM_ListDown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const bench_packets::BenchPacket& packet = bench_packet();
  std::printf("packet: %.1f MB, %u messages\n", double(packet.size) / (1 << 20), packet.messages);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
