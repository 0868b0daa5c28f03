// read_packet over a packet of about 100 MB with realistic echomail, beside a plain sequential
// read of the same file; prints the time ratio and the memory held per message.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/user_prompts.h"
#include "big_packet.h"
#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "screen/open_file.h"
#include "startup/browse_loop.h"

namespace {

using bench_packets::BenchPacket;

BenchPacket& bench_packet() {
  static BenchPacket packet;
  return packet;
}

// Resident bytes of the process: the messages live partly in blocks mapped outside the
// allocator, which its own figures do not count.
size_t resident_bytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long size = 0, resident = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

double read_packet_seconds = 0;
double sequential_seconds = 0;
double held_per_message = 0;
double rss_per_message = 0;

void BM_ReadPacket(benchmark::State& state) {
  BenchPacket& packet = bench_packet();
  for (auto _ : state) {
    state.PauseTiming();
    satchel::reset_file_state();
    size_t held_before = resident_bytes();
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    long rss_before = usage.ru_maxrss;
    state.ResumeTiming();

    if (satchel::read_packet(satchel::collection(), packet.path,
                             satchel::configured_read_options()) != 0)
      state.SkipWithError("read_packet failed");

    state.PauseTiming();
    unsigned count = satchel::collection().message_count;
    if (count != packet.messages) state.SkipWithError("wrong message count");
    held_per_message = double(resident_bytes() - held_before) / count;
    getrusage(RUSAGE_SELF, &usage);
    // Only the first load raises the peak; later ones reuse the freed memory.
    if (usage.ru_maxrss > rss_before)
      rss_per_message =
          std::max(rss_per_message, double(usage.ru_maxrss - rss_before) * 1024 / count);
    satchel::close_message_file(satchel::collection());
    satchel::reset_file_state();
    state.ResumeTiming();
  }
  state.counters["messages"] = packet.messages;
  state.counters["MB"] = double(packet.size) / (1 << 20);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(packet.size));
}
BENCHMARK(BM_ReadPacket)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SequentialRead(benchmark::State& state) {
  BenchPacket& packet = bench_packet();
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    std::FILE* file = std::fopen(packet.path.c_str(), "rb");
    size_t total = 0, n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) total += n;
    std::fclose(file);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(packet.size));
}
BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->Iterations(10);

double wc_seconds = 0;

// `wc -l` over the same file: a plain line count, for scale.
void BM_WcLines(benchmark::State& state) {
  BenchPacket& packet = bench_packet();
  const std::string command = "wc -l < '" + packet.path + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("wc failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(packet.size));
}
BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Keeps the mean real time of each run, for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      double seconds = run.GetAdjustedRealTime() / 1e3;  // the runs report milliseconds
      if (run.benchmark_name().find("BM_ReadPacket") == 0) read_packet_seconds = seconds;
      if (run.benchmark_name().find("BM_SequentialRead") == 0) sequential_seconds = seconds;
      if (run.benchmark_name().find("BM_WcLines") == 0) wc_seconds = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchPacket& packet = bench_packet();
  std::printf("packet: %.1f MB, %u messages, %.0f bytes per message\n",
              double(packet.size) / (1 << 20), packet.messages,
              double(packet.size) / packet.messages);
  // Warm the page cache so both reads start alike.
  std::FILE* file = std::fopen(packet.path.c_str(), "rb");
  std::vector<char> buffer(1 << 20);
  while (std::fread(buffer.data(), 1, buffer.size(), file) > 0) {
  }
  std::fclose(file);

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (read_packet_seconds > 0 && sequential_seconds > 0)
    std::printf("read_packet / sequential read: %.1f x (%.3f s vs %.3f s)\n",
                read_packet_seconds / sequential_seconds, read_packet_seconds, sequential_seconds);
  if (read_packet_seconds > 0 && wc_seconds > 0)
    std::printf("read_packet / wc -l: %.1f x (%.3f s vs %.3f s)\n",
                read_packet_seconds / wc_seconds, read_packet_seconds, wc_seconds);
  std::printf(
      "memory per message: %.0f resident bytes held after a load, %.0f bytes of peak RSS growth\n",
      held_per_message, rss_per_message);
  const double growth_mb = rss_per_message * packet.messages / (1 << 20);
  const double packet_mb = double(packet.size) / (1 << 20);
  std::printf("peak RSS growth of a load: %.1f MB for the %.1f MB packet (%.2f x the packet)\n",
              growth_mb, packet_mb, growth_mb / packet_mb);
  benchmark::Shutdown();
  return 0;
}
