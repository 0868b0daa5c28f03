// Time from starting satchel on the large packet to the first drawn message list, seen
// through a pseudo-terminal, beside read_packet alone in this process over the same file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "big_packet.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "pty_terminal.h"
#include "startup/browse_loop.h"
#include "startup/user_prompts.h"

namespace {

using Clock = std::chrono::steady_clock;

bench_packets::BenchPacket& bench_packet() {
  static bench_packets::BenchPacket packet;
  return packet;
}

double read_packet_ms = 0;
double first_list_ms = 0;

void BM_ReadPacketAlone(benchmark::State& state) {
  const bench_packets::BenchPacket& packet = bench_packet();
  for (auto _ : state) {
    state.PauseTiming();
    satchel::reset_file_state();
    state.ResumeTiming();
    if (satchel::read_packet(packet.path) != 0) state.SkipWithError("read_packet failed");
    state.PauseTiming();
    satchel::close_message_file();
    satchel::reset_file_state();
    state.ResumeTiming();
  }
  state.counters["messages"] = packet.messages;
}
BENCHMARK(BM_ReadPacketAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// From the start of the program to the moment the terminal shows the list's first row.
void BM_StartToFirstList(benchmark::State& state) {
  const bench_packets::BenchPacket& packet = bench_packet();
  for (auto _ : state) {
    test_terminal::PtyTerminal term;
    auto start = Clock::now();
    if (!term.start("satchel", {packet.path, "-c"})) {
      state.SkipWithError("cannot start satchel");
      break;
    }
    bool shown = false;
    while (!shown && Clock::now() - start < std::chrono::seconds(60)) {
      term.pump(std::chrono::milliseconds(1));
      shown = term.row_text(4).rfind("    1   Sysop", 0) == 0;
    }
    auto seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.PauseTiming();
    if (!shown) state.SkipWithError("the list was not drawn");
    term.key(VTERM_KEY_ESCAPE);
    term.wait_exit(std::chrono::milliseconds(10000));
    state.ResumeTiming();
  }
  state.counters["messages"] = packet.messages;
}
BENCHMARK(BM_StartToFirstList)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      double ms = run.GetAdjustedRealTime();  // the runs report milliseconds
      if (run.benchmark_name().find("BM_ReadPacketAlone") == 0) read_packet_ms = ms;
      if (run.benchmark_name().find("BM_StartToFirstList") == 0) first_list_ms = ms;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const bench_packets::BenchPacket& packet = bench_packet();
  std::printf("packet: %.1f MB, %u messages\n", double(packet.size) / (1 << 20), packet.messages);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (read_packet_ms > 0 && first_list_ms > 0)
    std::printf("start to first drawn list: %.0f ms; read_packet alone: %.0f ms\n",
                first_list_ms, read_packet_ms);
  benchmark::Shutdown();
  return 0;
}
