// Sorting 200,000 messages by Subj and by Date & Time as the list sorts them: each message's
// key worked out once, then a stable merge sort. sort_and_start_bench times the Subj sort in
// the running program beside coreutils.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/message.h"
#include "model/message_keys.h"
#include "model/message_sort.h"

namespace {

using satchel::Message;
using satchel::SortChoice;

// Builds one set of messages in memory, then times sorting pointers to them by two different keys.
// The messages live in a function's static vector for the whole run, and the sorts reorder only
// pointers, so both benchmarks start from the same file order.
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
      // The 8 must match the number of topics below, or some would go unused or the index would
      // run past the end.
      const uint32_t topic = next_random(state) % 8;
      // Two draws in three give a reply. 8 topics, 5,000 numbers and the optional prefix allow
      // only 80,000 subjects, so 200,000 messages are sure to contain ties.
      std::snprintf(text, sizeof text, "%s%s #%u", next_random(state) % 3 ? "Re: " : "",
                    kTopics[topic], next_random(state) % 5000);
      m.subject = satchel::keep_text(text);
      // Two-digit years that wrap at the century: a draw of 4 gives 99, 5 gives 0 and 31 gives 26.
      const int year = static_cast<int>(95 + next_random(state) % 32) % 100;
      // Days stop at 28 so that each date exists in every month.
      std::snprintf(text, sizeof text, "%02u %s %02d  %02u:%02u:%02u", 1 + next_random(state) % 28,
                    kMonths[next_random(state) % 12], year, next_random(state) % 24,
                    next_random(state) % 60, next_random(state) % 60);
      m.date_time = satchel::keep_text(text);
    }
    return list;
  }();
  return messages;
}

// The pointers stay valid because the vector is never resized after it is built.
satchel::MessageOrder file_order() {
  satchel::MessageOrder order;
  for (Message& m : bench_messages()) order.push_back(&m);
  return order;
}

void key_sort(benchmark::State& state, SortChoice choice) {
  const satchel::MessageOrder order = file_order();
  for (auto _ : state) {
    state.PauseTiming();
    // The sort works in place, so each iteration needs a fresh unsorted copy; otherwise later ones
    // would time sorted input. The copying is kept off the clock.
    satchel::MessageOrder work = order;
    state.ResumeTiming();
    if (satchel::sort_message_order(choice, work) != 0) state.SkipWithError("out of memory");
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["messages"] = kMessages;
}

void BM_KeySortSubj(benchmark::State& state) {
  key_sort(state, SortChoice::kSubject);
}
void BM_KeySortDateTime(benchmark::State& state) {
  key_sort(state, SortChoice::kDateTime);
}
BENCHMARK(BM_KeySortSubj)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeySortDateTime)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_messages();  // built before the clock runs
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
