// Time from starting satchel on the large packet to the first drawn message list, seen
// through a pseudo-terminal, beside read_packet alone in this process over the same file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/user_prompts.h"
#include "big_packet.h"
#include "list_on_screen.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "pty_terminal.h"
#include "screen/open_file.h"
#include "startup/browse_loop.h"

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
    if (satchel::read_packet(satchel::collection(), packet.path,
                             satchel::configured_read_options()) != 0)
      state.SkipWithError("read_packet failed");
    state.PauseTiming();
    satchel::close_message_file(satchel::collection());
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

// Every cell of the screen, text and colours, to count the cells a key changed.
std::vector<std::string> screen_cells(const test_terminal::PtyTerminal& term) {
  std::vector<std::string> cells;
  for (int row = 0; row < term.rows(); ++row)
    for (int col = 0; col < term.cols(); ++col) {
      test_terminal::CellInfo cell = term.cell(row, col);
      cells.push_back(cell.text + "/" + std::to_string(cell.fg) + "/" + std::to_string(cell.bg));
    }
  return cells;
}

struct KeyOutput {
  double bytes = 0;  // written to the terminal per key
  double cells = 0;  // cells changed per key
};

// Presses `key` `times` times in the list, each once the last one's output has settled.
KeyOutput output_per_key(test_terminal::PtyTerminal& term, VTermKey key, int times) {
  KeyOutput total;
  for (int i = 0; i < times; ++i) {
    std::vector<std::string> before = screen_cells(term);
    std::size_t bytes = term.bytes_received();
    term.key(key);
    term.pump(std::chrono::milliseconds(200));
    std::vector<std::string> after = screen_cells(term);
    total.bytes += double(term.bytes_received() - bytes);
    for (std::size_t c = 0; c < before.size(); ++c) total.cells += before[c] != after[c];
  }
  total.bytes /= times;
  total.cells /= times;
  return total;
}

KeyOutput page_down_output;
KeyOutput down_output;

// The bytes the list writes per PgDn and per Down on the large packet, and the cells changed.
void BM_ListKeyOutput(benchmark::State& state) {
  const bench_packets::BenchPacket& packet = bench_packet();
  for (auto _ : state) {
    test_terminal::PtyTerminal term;
    if (!bench_packets::start_on_list(term, packet.path)) {
      state.SkipWithError("the list was not drawn");
      break;
    }
    term.pump(std::chrono::milliseconds(200));
    page_down_output = output_per_key(term, VTERM_KEY_PAGEDOWN, 10);
    down_output = output_per_key(term, VTERM_KEY_DOWN, 10);
    term.key(VTERM_KEY_ESCAPE);
    term.wait_exit(std::chrono::milliseconds(10000));
  }
}
BENCHMARK(BM_ListKeyOutput)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    std::printf("start to first drawn list: %.0f ms; read_packet alone: %.0f ms (%.2f x)\n",
                first_list_ms, read_packet_ms, first_list_ms / read_packet_ms);
  // The largest child reaped so far is satchel on the large packet.
  struct rusage children;
  getrusage(RUSAGE_CHILDREN, &children);
  const double peak_mb = double(children.ru_maxrss) / 1024;
  const double packet_mb = double(packet.size) / (1 << 20);
  std::printf("satchel peak resident: %.1f MB for the %.1f MB packet (packet + %.1f MB)\n", peak_mb,
              packet_mb, peak_mb - packet_mb);
  for (const auto& [name, output] :
       {std::pair{"PgDn", page_down_output}, std::pair{"Down", down_output}})
    if (output.cells > 0)
      std::printf("%s in the list: %.0f bytes for %.0f changed cells (%.2f bytes per cell)\n", name,
                  output.bytes, output.cells, output.bytes / output.cells);
  benchmark::Shutdown();
  return 0;
}
