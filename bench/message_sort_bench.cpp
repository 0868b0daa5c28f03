// Sorting 200,000 messages by Subj and by Date & Time as the list sorts them: each message's
// key worked out once, then a stable merge sort. sort_and_start_bench times the Subj sort in
// the running program beside coreutils. The From sort runs on Cyrillic names in CP866, KOI8-R
// and UTF-8 (every key decoded and folded), beside `sort -f` of the same names as UTF-8.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/message.h"
#include "model/message_keys.h"
#include "model/message_sort.h"
#include "screen/open_file.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawnp hands the LC_ALL set
// below to sort.
extern char** environ;

namespace {

using satchel::Message;
using satchel::SortChoice;

constexpr int kMessages = 200000;

// A linear congruential generator modulo 2^32. The low 8 bits are dropped because they repeat
// after short periods.
uint32_t next_random(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// UTF-8 text in `charset` (an iconv name).
std::string encode(const std::string& utf8, const char* charset) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  // Room for four bytes per input byte; the unused tail is cut off below.
  std::string out(utf8.size() * 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* to = out.data();
  std::size_t out_left = out.size();
  // Moves `to` forward and lowers out_left by the bytes written, which is how the final length is
  // found.
  iconv(cd, &in, &in_left, &to, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

// The draws below use % 15 and % 10, so those numbers must change with these tables. The mixed
// capitals give case folding something to do.
const char* const kFirstNames[] = {"Сергей", "Мария",  "Алексей", "ОЛЬГА",  "Иван",
                                   "Борис",  "наталья", "Юрий",    "Елена",  "Дмитрий",
                                   "Jürgen", "Anna",    "Пётр",    "ВАСИЛИЙ", "Татьяна"};
const char* const kLastNames[] = {"Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнов",
                                  "попов",  "Волков", "Соколов", "Mueller",  "Лебедев"};
// Pairs the name iconv knows with the code page number stored in Message::charset.
struct Set {
  const char* iconv_name;
  int charset;
};
const Set kSets[] = {{"CP866", 866}, {"KOI8-R", 20866}, {"UTF-8", 65001}};

// The senders as UTF-8, one a line, for sort -f.
std::string& names_file() {
  // Empty until bench_messages() has run, and also when no temporary directory could be made.
  static std::string path;
  return path;
}

// Messages with echomail-like subjects (many replies), dates from 1995 to 2026 and Cyrillic
// senders in three character sets.
std::vector<Message>& bench_messages() {
  // Filled once and not resized afterwards, so the pointers file_order() takes into it stay valid.
  static std::vector<Message> messages = [] {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const kTopics[] = {"Modem settings", "New nodelist",  "Tosser config",
                                          "Echo rules",     "Point setup",   "Mailer hangs",
                                          "Hello All",      "Zone 2 routing"};
    std::vector<Message> list(kMessages);
    // A fixed seed, so repeated runs of one build sort the same messages.
    uint32_t state = 12345;
    char dir[] = "/tmp/satchel-sort-bench-XXXXXX";
    names_file() = mkdtemp(dir) ? std::string(dir) + "/names.txt" : std::string();
    std::ofstream names(names_file());
    for (Message& m : list) {
      char text[80];
      const std::string name = std::string(kFirstNames[next_random(state) % 15]) + " " +
                               kLastNames[next_random(state) % 10] + " " +
                               std::to_string(next_random(state) % 100);
      const Set& set = kSets[next_random(state) % 3];
      m.from = satchel::keep_text(satchel::collection(), encode(name, set.iconv_name));
      m.charset = set.charset;
      // The UTF-8 form goes to the file whatever set the message uses. The stream closes when the
      // lambda returns, so the file is complete before sort reads it.
      names << name << '\n';
      const uint32_t topic = next_random(state) % 8;
      // At most 2 * 8 * 5000 = 80,000 different subjects for 200,000 messages, so many keys are
      // equal and the sort has ties to keep in order.
      std::snprintf(text, sizeof text, "%s%s #%u", next_random(state) % 3 ? "Re: " : "",
                    kTopics[topic], next_random(state) % 5000);
      m.subject = satchel::keep_text(satchel::collection(), text);
      // Two-digit year: a draw of 4 gives 99, and a draw of 10 gives 105 % 100 = 5, printed as 05.
      const int year = static_cast<int>(95 + next_random(state) % 32) % 100;
      // Days stop at 28, so the date exists in every month.
      std::snprintf(text, sizeof text, "%02u %s %02d  %02u:%02u:%02u", 1 + next_random(state) % 28,
                    kMonths[next_random(state) % 12], year, next_random(state) % 24,
                    next_random(state) % 60, next_random(state) % 60);
      m.date_time = satchel::keep_text(satchel::collection(), text);
    }
    return list;
  }();
  return messages;
}

satchel::MessageOrder file_order() {
  satchel::MessageOrder order;
  for (Message& m : bench_messages()) order.push_back(&m);
  return order;
}

void key_sort(benchmark::State& state, SortChoice choice) {
  const satchel::MessageOrder order = file_order();
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh copy in file order for each iteration; otherwise later ones would sort an already
    // sorted list. The copying is not timed.
    satchel::MessageOrder work = order;
    state.ResumeTiming();
    if (satchel::sort_message_order(choice, work, WGETCODEPAGE()) != 0)
      state.SkipWithError("out of memory");
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["messages"] = kMessages;
}

void BM_KeySortSubj(benchmark::State& state) {
  key_sort(state, SortChoice::kSubject);
}
void BM_KeySortFromMixedSets(benchmark::State& state) {
  key_sort(state, SortChoice::kFrom);
}

// `sort -f --parallel=1` of the same senders (LC_ALL=C: bytes, ASCII folded), output discarded.
void BM_SortFOfTheSameNames(benchmark::State& state) {
  setenv("LC_ALL", "C", 1);
  for (auto _ : state) {
    const char* argv[] = {"sort", "-f", "--parallel=1", names_file().c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opens /dev/null as descriptor 1 in the child only; this process keeps its own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    // Checked left to right: the spawn, which returns an error number rather than -1, then the
    // wait, then a normal exit with status 0. The status is read only once the child has been
    // reaped.
    if (posix_spawnp(&pid, "sort", &actions, nullptr, const_cast<char**>(argv), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      state.SkipWithError("sort failed");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Manual time, from just before the spawn until the child is reaped, since sort's work is not
    // in this process's CPU time.
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["messages"] = kMessages;
}
void BM_KeySortDateTime(benchmark::State& state) {
  key_sort(state, SortChoice::kDateTime);
}
BENCHMARK(BM_KeySortSubj)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeySortDateTime)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeySortFromMixedSets)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortFOfTheSameNames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // BM_SortFOfTheSameNames also depends on this call: it reads the names file but does not build
  // it, even when a filter runs it alone.
  bench_messages();  // built before the clock runs
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!names_file().empty()) {
    // The file goes first, as rmdir removes only an empty directory. Cutting the path at its last
    // slash leaves the directory mkdtemp made.
    std::remove(names_file().c_str());
    rmdir(names_file().substr(0, names_file().rfind('/')).c_str());
  }
  return 0;
}
