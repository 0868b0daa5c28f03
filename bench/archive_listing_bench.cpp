// Listing ZIP bundles of 100,000 and 1,000,000 members: the library's reader alone, the whole
// program from its start to the drawn list (seen through a pseudo-terminal), and `unzip -l`
// over the same file for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bramble.h"
#include "pty_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

// Low byte first, as ZIP stores its numbers; the casts drop all above 16 bits. put32 and put64
// build on it, so 0x04034B50 comes out as 50 4B 03 04, "PK" and two bytes.
void put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void put64(std::vector<unsigned char>& out, std::uint64_t v) {
  put32(out, static_cast<std::uint32_t>(v));
  put32(out, static_cast<std::uint32_t>(v >> 32));
}

// A ZIP of `members` empty stored files named m0000000.pkt ..., with the ZIP64 end records
// that a count above 65,535 needs.
std::string make_zip(const std::string& directory, int members) {
  const std::string path = directory + "/" + std::to_string(members) + ".zip";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::vector<unsigned char> local;
  std::vector<unsigned char> central;
  // Offset of the next local header. Each member takes 30 header bytes and 12 name bytes, so
  // member 2 starts at 84.
  std::vector<std::uint32_t> offsets;
  std::uint64_t at = 0;
  char name[16];
  for (int i = 0; i < members; ++i) {
    // Twelve characters up to member 9,999,999. The name lengths and copies below rely on that 12.
    std::snprintf(name, sizeof name, "m%07d.pkt", i);
    local.clear();
    put32(local, 0x04034B50);
    put16(local, 10);
    put16(local, 0);
    put16(local, 0);
    put16(local, 0x6000);  // 12:00:00
    put16(local, 0x5A21);  // 2025-01-01
    // CRC-32, packed size and full size; all three are 0 for empty contents.
    put32(local, 0);
    put32(local, 0);
    put32(local, 0);
    put16(local, 12);
    put16(local, 0);
    local.insert(local.end(), name, name + 12);
    std::fwrite(local.data(), 1, local.size(), file);
    put32(central, 0x02014B50);
    put16(central, 0x031E);
    put16(central, 10);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0x6000);
    put16(central, 0x5A21);
    put32(central, 0);
    put32(central, 0);
    put32(central, 0);
    put16(central, 12);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    // The upper half, 0x81A4, is octal 100644: the Unix mode of a regular file.
    put32(central, 0x81A40000);
    // Taken before `at` moves on, so it still points at this member's own local header.
    put32(central, static_cast<std::uint32_t>(at));
    central.insert(central.end(), name, name + 12);
    at += local.size();
  }
  const std::uint64_t central_at = at;
  std::vector<unsigned char> end;
  // The ZIP64 end record directly follows the central directory; the locator written after it
  // needs this offset.
  const std::uint64_t zip64_at = central_at + central.size();
  put32(end, 0x06064B50);
  // Bytes left in this record after the signature and this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
  put64(end, 44);
  put16(end, 45);
  put16(end, 45);
  put32(end, 0);
  put32(end, 0);
  put64(end, static_cast<std::uint64_t>(members));
  put64(end, static_cast<std::uint64_t>(members));
  put64(end, central.size());
  put64(end, central_at);
  put32(end, 0x07064B50);
  put32(end, 0);
  put64(end, zip64_at);
  put32(end, 1);
  put32(end, 0x06054B50);
  put16(end, 0);
  put16(end, 0);
  // 0xFFFF sends the reader to the ZIP64 record for the real count, as with 100,000 members. The
  // size and offset below still fit 32 bits: a million members give 58,000,000 and 42,000,000.
  put16(end, members > 0xFFFE ? 0xFFFF : members);
  put16(end, members > 0xFFFE ? 0xFFFF : members);
  put32(end, static_cast<std::uint32_t>(central.size()));
  put32(end, static_cast<std::uint32_t>(central_at));
  put16(end, 0);
  // The file order must match the offsets worked out above: local headers, central directory, end
  // records.
  std::fwrite(central.data(), 1, central.size(), file);
  std::fwrite(end.data(), 1, end.size(), file);
  if (std::fclose(file) != 0) std::abort();
  return path;
}

// Owns a temporary directory and the archives in it. Each archive is made on first request and
// then reused; map nodes do not move, so a returned path stays valid while others are added.
class BenchBundles {
 public:
  BenchBundles() {
    // mkdtemp replaces the X's in place, so the string has to be writable.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "satchel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory_ = pattern;
  }
  ~BenchBundles() { std::filesystem::remove_all(directory_); }
  const std::string& zip(int members) {
    auto found = paths_.find(members);
    if (found == paths_.end()) found = paths_.emplace(members, make_zip(directory_, members)).first;
    return found->second;
  }

 private:
  std::string directory_;
  std::map<int, std::string> paths_;
};

// Built on first use and destroyed at normal exit, which removes the directory.
BenchBundles& bundles() {
  static BenchBundles made;
  return made;
}

const char kFormat[] = "%s %s  %3d%%  %02d-%02d-%02d  %02d:%02d:%02d  %-29.29s";

// The walk comes before MLISTFREE because it still needs the nodes to reach their data.
void free_listing(ListNode*& list) {
  for (ListNode* node = list; node != nullptr; node = node->next) std::free(node->data);
  MLISTFREE(&list);
}

void BM_ReadArchive(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  // The archive is written here, before the timed loop.
  const std::string& path = bundles().zip(members);
  for (auto _ : state) {
    ListNode* list = nullptr;
    if (FREADARCHIVE(&list, path.c_str(), FKIND_ZIP, kFormat, nullptr) != 0)
      state.SkipWithError("FREADARCHIVE failed");
    // Freeing up to a million rows is kept out of the measured time.
    state.PauseTiming();
    free_listing(list);
    state.ResumeTiming();
  }
  state.counters["members"] = members;
}
BENCHMARK(BM_ReadArchive)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_UnzipList(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  // The time includes starting the shell and unzip. Real time is used below because a child's CPU
  // time is not counted as this process's own.
  const std::string command = "unzip -l '" + bundles().zip(members) + "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip -l failed");
  }
  state.counters["members"] = members;
}
BENCHMARK(BM_UnzipList)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// From the start of the program to the moment the terminal shows the list's first row.
void BM_StartToFirstList(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  const std::string& path = bundles().zip(members);
  for (auto _ : state) {
    test_terminal::PtyTerminal term;
    // Taken before the start, so launching the process counts too.
    const auto start = Clock::now();
    if (!term.start("satchel", {path, "-c"})) {
      state.SkipWithError("cannot start satchel");
      break;
    }
    bool shown = false;
    while (!shown && Clock::now() - start < std::chrono::seconds(120)) {
      // Short waits, so that the first row is noticed soon after it appears.
      term.pump(std::chrono::milliseconds(1));
      shown = term.screen_text().find("m0000000.pkt") != std::string::npos;
    }
    // Only this value is reported, as the benchmark uses manual time; closing the program below
    // does not count.
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.PauseTiming();
    if (!shown) state.SkipWithError("the list was not drawn");
    term.key(VTERM_KEY_ESCAPE);
    term.wait_exit(std::chrono::milliseconds(20000));
    state.ResumeTiming();
  }
  state.counters["members"] = members;
}
BENCHMARK(BM_StartToFirstList)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

}  // namespace
