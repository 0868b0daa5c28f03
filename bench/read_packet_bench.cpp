// read_packet over a packet of about 100 MB with realistic echomail, beside a plain sequential
// read of the same file; prints the time ratio and the memory held per message.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/message.h"
#include "model/message_file.h"
#include "model/packet_reader.h"
#include "startup/browse_loop.h"
#include "startup/user_prompts.h"

namespace {

constexpr size_t kTargetBytes = 100u << 20;

void put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

// A cheap, repeatable pseudo-random sequence.
uint32_t next_random(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

const char* const kWords[] = {"the",   "packet", "mailer", "node",    "echo",  "tosser",
                              "point", "sysop",  "zone",   "message", "about", "really",
                              "with",  "that",   "config", "modem",   "line",  "thanks"};

std::string sentence(uint32_t& state, size_t length) {
  std::string out;
  while (out.size() < length) {
    if (!out.empty()) out += ' ';
    out += kWords[next_random(state) % (sizeof kWords / sizeof kWords[0])];
  }
  return out;
}

std::string packed_message(uint32_t& state, unsigned n) {
  std::string m;
  put16(m, 2);
  put16(m, static_cast<uint16_t>(n % 900 + 1));
  put16(m, 1);
  put16(m, 5020);
  put16(m, 5020);
  put16(m, 0);
  put16(m, 0);
  std::string date = "16 Dec 26  07:30:05";
  date.resize(20, '\0');
  m += date;
  m += "All";
  m.push_back('\0');
  m += "Sysop " + std::to_string(n % 977);
  m.push_back('\0');
  m += "Re: " + sentence(state, 20 + next_random(state) % 30);
  m.push_back('\0');

  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", next_random(state));
  std::string t = "AREA:FIDO.TECH." + std::to_string(n % 20) + "\r";
  t += "\x01MSGID: 2:5020/" + std::to_string(n % 900 + 1) + " " + hex + "\r";
  t += "\x01REPLY: 2:5020/77 1a2b3c4d\r\x01PID: Satchel 0.24\r\x01TZUTC: 0300\r";
  t += "\x01"
       "CHRS: CP866 2\rHello All!\r\r";
  for (unsigned q = next_random(state) % 4; q > 0; --q)
    t += " JD> " + sentence(state, 50 + next_random(state) % 20) + "\r";
  t += "\r";
  for (unsigned b = 1 + next_random(state) % 4; b > 0; --b)
    t += sentence(state, 55 + next_random(state) % 20) + "\r";
  t += "\r--- Satchel 0.24\r * Origin: A station somewhere in the world (2:5020/" +
       std::to_string(n % 900 + 1) + ")\r";
  t += "SEEN-BY: 5020/1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23\r";
  t += "SEEN-BY: 5030/1 2 3 4 5 6 7 8 9 10\r\x01PATH: 5020/1 5030/1\r";
  m += t;
  m.push_back('\0');
  return m;
}

class SilentPrompts : public satchel::UserPrompts {
 public:
  void show_error(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  int ask_question(const std::string&, const std::string&) override {
    return satchel::kAnswerCancel;
  }
};

struct BenchPacket {
  std::string directory;
  std::string path;
  size_t size = 0;
  unsigned messages = 0;

  BenchPacket() {
    char pattern[] = "/tmp/satchel-bench-XXXXXX";
    directory = mkdtemp(pattern);
    path = directory + "/big.pkt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::string header(58, '\0');
    header[18] = 2;
    std::fwrite(header.data(), 1, header.size(), file);
    size = header.size();
    uint32_t state = 12345;
    std::string batch;
    while (size < kTargetBytes) {
      std::string m = packed_message(state, messages++);
      size += m.size();
      batch += m;
      if (batch.size() > (1u << 20)) {
        std::fwrite(batch.data(), 1, batch.size(), file);
        batch.clear();
      }
    }
    batch += std::string(2, '\0');
    size += 2;
    std::fwrite(batch.data(), 1, batch.size(), file);
    std::fclose(file);
  }
  ~BenchPacket() { std::filesystem::remove_all(directory); }
};

BenchPacket& bench_packet() {
  static BenchPacket packet;
  return packet;
}

double read_packet_seconds = 0;
double sequential_seconds = 0;
double heap_per_message = 0;
double rss_per_message = 0;

void BM_ReadPacket(benchmark::State& state) {
  static SilentPrompts prompts;
  satchel::set_user_prompts(&prompts);
  BenchPacket& packet = bench_packet();
  for (auto _ : state) {
    state.PauseTiming();
    satchel::reset_file_state();
    size_t heap_before = mallinfo2().uordblks;
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    long rss_before = usage.ru_maxrss;
    state.ResumeTiming();

    if (satchel::read_packet(packet.path) != 0) state.SkipWithError("read_packet failed");

    state.PauseTiming();
    unsigned count = satchel::collection().message_count;
    if (count != packet.messages) state.SkipWithError("wrong message count");
    heap_per_message = double(mallinfo2().uordblks - heap_before) / count;
    getrusage(RUSAGE_SELF, &usage);
    // Only the first load raises the peak; later ones reuse the freed memory.
    if (usage.ru_maxrss > rss_before)
      rss_per_message =
          std::max(rss_per_message, double(usage.ru_maxrss - rss_before) * 1024 / count);
    satchel::close_message_file();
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

// Keeps the mean real time of each run, for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      double seconds = run.GetAdjustedRealTime() / 1e3;  // the runs report milliseconds
      if (run.benchmark_name().find("BM_ReadPacket") == 0) read_packet_seconds = seconds;
      if (run.benchmark_name().find("BM_SequentialRead") == 0) sequential_seconds = seconds;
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
  std::printf(
      "memory per message: %.0f bytes of heap held after a load, %.0f bytes of peak RSS growth\n",
      heap_per_message, rss_per_message);
  benchmark::Shutdown();
  return 0;
}
