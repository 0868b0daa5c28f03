// Sorting 200,000 messages by Subj and by Date & Time with the library's Shell sort, beside
// std::sort of the same records with the same comparison; prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/message.h"
#include "model/message_sort.h"

namespace {

using satchel::Message;
using satchel::SortChoice;

constexpr int kMessages = 200000;

uint32_t next_random(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Messages with echomail-like subjects (many replies) and dates from 1995 to 2026.
std::vector<Message>& bench_messages() {
  static std::vector<Message> messages = [] {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const kTopics[] = {"Modem settings", "New nodelist",  "Tosser config",
                                          "Echo rules",     "Point setup",   "Mailer hangs",
                                          "Hello All",      "Zone 2 routing"};
    std::vector<Message> list(kMessages);
    uint32_t state = 12345;
    for (Message& m : list) {
      char text[80];
      const uint32_t topic = next_random(state) % 8;
      std::snprintf(text, sizeof text, "%s%s #%u", next_random(state) % 3 ? "Re: " : "",
                    kTopics[topic], next_random(state) % 5000);
      m.subject = satchel::keep_text(text);
      const int year = static_cast<int>(95 + next_random(state) % 32) % 100;
      std::snprintf(text, sizeof text, "%02u %s %02d  %02u:%02u:%02u", 1 + next_random(state) % 28,
                    kMonths[next_random(state) % 12], year, next_random(state) % 24,
                    next_random(state) % 60, next_random(state) % 60);
      m.date_time = satchel::keep_text(text);
    }
    return list;
  }();
  return messages;
}

std::vector<Message*> file_order() {
  std::vector<Message*> order;
  for (Message& m : bench_messages()) order.push_back(&m);
  return order;
}

void library_sort(benchmark::State& state, SortChoice choice) {
  const std::vector<Message*> order = file_order();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Message*> work = order;
    state.ResumeTiming();
    if (satchel::sort_message_order(choice, work) != 0) state.SkipWithError("out of memory");
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["messages"] = kMessages;
}

// The same keys, worked out the same way, sorted by std::sort with the same comparison.
void std_sort(benchmark::State& state, SortChoice choice) {
  const std::vector<Message*> order = file_order();
  const satchel::RecordCompare compare = satchel::record_comparison(choice);
  for (auto _ : state) {
    satchel::SortKeys keys = satchel::make_sort_keys(choice, order);
    std::vector<satchel::SortRecord>& records = keys.records;
    std::sort(records.begin(), records.end(),
              [compare](const satchel::SortRecord& a, const satchel::SortRecord& b) {
                return compare(&a, &b) < 0;
              });
    std::vector<Message*> sorted;
    sorted.reserve(order.size());
    for (const satchel::SortRecord& r : records) sorted.push_back(order[r.index]);
    benchmark::DoNotOptimize(sorted.data());
  }
  state.counters["messages"] = kMessages;
}

void BM_ShellSortSubj(benchmark::State& state) {
  library_sort(state, SortChoice::kSubject);
}
void BM_StdSortSubj(benchmark::State& state) {
  std_sort(state, SortChoice::kSubject);
}
void BM_ShellSortDateTime(benchmark::State& state) {
  library_sort(state, SortChoice::kDateTime);
}
void BM_StdSortDateTime(benchmark::State& state) {
  std_sort(state, SortChoice::kDateTime);
}
BENCHMARK(BM_ShellSortSubj)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StdSortSubj)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShellSortDateTime)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StdSortDateTime)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps the mean CPU time of each run for the ratios printed at the end (CPU time, since the
// machine may be shared and wall time then says little).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  double shell_subj = 0, std_subj = 0, shell_date = 0, std_date = 0;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const double ms = run.GetAdjustedCPUTime();
      const std::string name = run.benchmark_name();
      if (name.find("BM_ShellSortSubj") == 0) shell_subj = ms;
      if (name.find("BM_StdSortSubj") == 0) std_subj = ms;
      if (name.find("BM_ShellSortDateTime") == 0) shell_date = ms;
      if (name.find("BM_StdSortDateTime") == 0) std_date = ms;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_messages();  // built before the clock runs
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.std_subj > 0 && reporter.std_date > 0 && reporter.shell_subj > 0)
    std::printf(
        "%d messages, CPU time of the Shell sort / std::sort: Subj %.1f x (%.0f ms vs %.0f ms), "
        "Date & Time %.1f x (%.0f ms vs %.0f ms); Date & Time / Subj with the Shell sort: "
        "%.2f x\n",
        kMessages, reporter.shell_subj / reporter.std_subj, reporter.shell_subj, reporter.std_subj,
        reporter.shell_date / reporter.std_date, reporter.shell_date, reporter.std_date,
        reporter.shell_date / reporter.shell_subj);
  benchmark::Shutdown();
  return 0;
}
