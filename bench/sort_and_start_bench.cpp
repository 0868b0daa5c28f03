// The real satchel on the large packet beside coreutils over the same data, each pair timed
// in the same round so that a busy machine weighs on both: sorting the list by Subj (Enter in
// the sort dialog to the redrawn list) against `sort -f --parallel=1` of the same subjects;
// the start to the first drawn list, with the quick view (the default) and with -q, against
// `wc -l` of the packet, with satchel's peak resident memory there beside the packet's size;
// satchel --list against `wc -l`, and satchel --list --find of a word in no message against
// `grep -ci` of it. Prints the median of each time and of the rounds' ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "big_packet.h"
#include "pty_terminal.h"
#include "test_paths.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRounds = 5;
constexpr unsigned kMessages = 200000;
constexpr milliseconds kDeadline(120000);

bench_packets::BenchPacket& bench_packet() {
  static bench_packets::BenchPacket packet(kMessages);
  return packet;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs a command to its end with its output discarded; its time in ms, or -1 when it failed
// (an exit code other than 0 or `also_ok`).
double time_command(const std::vector<std::string>& args, int also_ok = 0) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  if (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != also_ok) return -1;
  return ms_since(start);
}

// The subjects of the packet as satchel lists them, one a line, and the sender and subject of
// the message a stable Subj sort puts first.
struct Subjects {
  std::string path;
  std::string first_from;
  std::string first_subject;
};

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

std::string first_line_of(const std::string& command) {
  std::string line;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    if (std::fgets(buffer, sizeof buffer, pipe) != nullptr) line = buffer;
    pclose(pipe);
  }
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

Subjects list_subjects(const std::string& satchel, const bench_packets::BenchPacket& packet) {
  Subjects s;
  s.path = packet.directory + "/subjects.txt";
  const std::string listing = packet.directory + "/list.txt";
  if (std::system((satchel + " --list '" + packet.path + "' > '" + listing + "'").c_str()) != 0)
    return s;
  std::system(("cut -f5 '" + listing + "' > '" + s.path + "'").c_str());
  // A stable sort without regard to case, ties in file order, as the list sorts.
  const std::vector<std::string> first =
      split_tabs(first_line_of("LC_ALL=C sort -f -s -t '\t' -k5,5 '" + listing + "'"));
  if (first.size() == 5) {
    s.first_from = first[1];
    s.first_subject = first[4];
  }
  return s;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The peak resident memory of process `pid` so far, in bytes, or -1.
double peak_resident(pid_t pid) {
  std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (status == nullptr) return -1;
  double bytes = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    long kb = 0;
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) bytes = double(kb) * 1024;
  }
  std::fclose(status);
  return bytes;
}

// The message list's first row shows message 1 from `from`.
bool first_row_from(const test_terminal::PtyTerminal& term, const std::string& from) {
  return term.row_text(4).rfind("    1   " + from + " ", 0) == 0;
}

// Pumps the terminal until `done`, without the harness's wait for quiet output.
template <typename Done>
bool wait_closely(test_terminal::PtyTerminal& term, Done done) {
  const Clock::time_point end = Clock::now() + kDeadline;
  while (!done()) {
    if (Clock::now() > end) return false;
    term.pump(milliseconds(1));
  }
  return true;
}

// Chooses the sort dialog's entry `downs` rows below Unsorted and presses Enter; the time from
// Enter until `sorted` holds, or -1.
template <typename Done>
double sort_by(test_terminal::PtyTerminal& term, int downs, Done sorted) {
  term.unichar(U's');
  if (!term.wait_for_text(" Sort ", kDeadline)) return -1;
  term.key(VTERM_KEY_HOME);
  for (int i = 0; i < downs; ++i) term.key(VTERM_KEY_DOWN);
  term.pump(milliseconds(100));
  const Clock::time_point start = Clock::now();
  term.key(VTERM_KEY_ENTER);
  if (!wait_closely(term, sorted)) return -1;
  return ms_since(start);
}

struct Figures {
  std::vector<double> start, wc, start_ratio, start_memory;  // -q
  std::vector<double> quick, quick_ratio, quick_memory;      // the default, quick view on
  std::vector<double> subj, sort_f, subj_ratio;
  std::vector<double> list, list_ratio;
  std::vector<double> find, grep, find_ratio;
};
Figures figures;

// A word no message of the packet holds.
constexpr const char* kAbsentWord = "QUIXOTIC";

// Starts satchel with `args` and waits for its first drawn list: the time in ms, or -1; the
// program's peak resident memory by then into `memory`. The program is left running.
double start_to_list(test_terminal::PtyTerminal& term, const std::string& satchel,
                     const std::vector<std::string>& args, double& memory) {
  const Clock::time_point start = Clock::now();
  if (!term.start(satchel, args) ||
      !wait_closely(term, [&] { return first_row_from(term, "Sysop 0"); }))
    return -1;
  const double shown = ms_since(start);
  memory = peak_resident(term.pid());
  return shown;
}

void BM_SatchelBesideCoreutils(benchmark::State& state) {
  const bench_packets::BenchPacket& packet = bench_packet();
  const std::string satchel = test_paths::bin_dir() + "/satchel";
  const Subjects subjects = list_subjects(satchel, packet);
  if (subjects.first_subject.empty()) {
    state.SkipWithError("satchel --list failed");
    return;
  }
  const std::string unsorted_from = "Sysop 0";
  setenv("LC_ALL", "C", 1);                 // for coreutils: bytes, not the locale's collation
  time_command({"wc", "-l", packet.path});  // the file in the page cache
  for (auto _ : state) {
    const double wc = time_command({"wc", "-l", packet.path});
    double quick_memory = -1;
    double quick = -1;
    {
      test_terminal::PtyTerminal quick_term;
      quick = start_to_list(quick_term, satchel, {packet.path, "-c"}, quick_memory);
      quick_term.key(VTERM_KEY_ESCAPE);
      quick_term.wait_exit(milliseconds(10000));
    }
    const double list = time_command({satchel, "--list", packet.path});
    const double grep = time_command({"grep", "-ci", kAbsentWord, packet.path}, 1);
    const double find = time_command({satchel, "--list", "--find", kAbsentWord, packet.path});
    test_terminal::PtyTerminal term;
    double memory = -1;
    const double shown = start_to_list(term, satchel, {packet.path, "-q", "-c"}, memory);
    if (quick <= 0 || shown <= 0) {
      state.SkipWithError("the list was not drawn");
      break;
    }
    term.pump(milliseconds(200));

    const double sort_f = time_command({"sort", "-f", "--parallel=1", subjects.path});
    const std::string subject_line = "Subj: " + subjects.first_subject.substr(0, 40);
    const double subj = sort_by(term, 4, [&] {
      return first_row_from(term, subjects.first_from) &&
             term.screen_text().find(subject_line) != std::string::npos;
    });
    // Back to the file order for the next round's start.
    sort_by(term, 0, [&] { return first_row_from(term, unsorted_from); });
    term.key(VTERM_KEY_ESCAPE);
    term.wait_exit(milliseconds(10000));
    if (wc <= 0 || sort_f <= 0 || subj <= 0 || list <= 0 || grep <= 0 || find <= 0) {
      state.SkipWithError("a command or the sort failed");
      break;
    }
    state.SetIterationTime((shown + subj) / 1000);
    const double size = double(packet.size);
    figures.start.push_back(shown);
    figures.wc.push_back(wc);
    figures.start_ratio.push_back(shown / wc);
    figures.start_memory.push_back(memory / size);
    figures.quick.push_back(quick);
    figures.quick_ratio.push_back(quick / wc);
    figures.quick_memory.push_back(quick_memory / size);
    figures.list.push_back(list);
    figures.list_ratio.push_back(list / wc);
    figures.find.push_back(find);
    figures.grep.push_back(grep);
    figures.find_ratio.push_back(find / grep);
    figures.subj.push_back(subj);
    figures.sort_f.push_back(sort_f);
    figures.subj_ratio.push_back(subj / sort_f);
  }
  state.counters["messages"] = packet.messages;
}
BENCHMARK(BM_SatchelBesideCoreutils)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const bench_packets::BenchPacket& packet = bench_packet();
  std::printf("packet: %.1f MB, %u messages\n", double(packet.size) / (1 << 20), packet.messages);
  benchmark::RunSpecifiedBenchmarks();
  if (!figures.subj_ratio.empty()) {
    const std::size_t n = figures.subj_ratio.size();
    std::printf(
        "Subj sort, Enter to redrawn list: %.0f ms; sort -f --parallel=1 of the subjects: %.0f "
        "ms; ratio %.2f x (medians of %zu rounds)\n",
        median(figures.subj), median(figures.sort_f), median(figures.subj_ratio), n);
    std::printf("wc -l of the packet: %.1f ms; medians of %zu rounds:\n", median(figures.wc), n);
    std::printf(
        "start to first list, quick view on (the default): %.0f ms, %.2f x wc -l; peak resident "
        "%.2f x the packet\n",
        median(figures.quick), median(figures.quick_ratio), median(figures.quick_memory));
    std::printf(
        "start to first list (-q): %.0f ms, %.2f x wc -l; peak resident %.2f x the packet\n",
        median(figures.start), median(figures.start_ratio), median(figures.start_memory));
    std::printf("satchel --list: %.0f ms, %.2f x wc -l\n", median(figures.list),
                median(figures.list_ratio));
    std::printf(
        "satchel --list --find %s (in no message): %.0f ms; grep -ci %s: %.1f ms; ratio %.2f x\n",
        kAbsentWord, median(figures.find), kAbsentWord, median(figures.grep),
        median(figures.find_ratio));
  }
  benchmark::Shutdown();
  return 0;
}
