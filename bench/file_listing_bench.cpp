// Reading and sorting a directory of 10,000 files for the file browser: the listing is read
// once and sorted once each time the browser shows the directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/directory_reader.h"
#include "files/file_sort.h"

namespace {

constexpr int kFiles = 10000;

// A directory of kFiles empty files with mixed names and extensions, made once per run.
class BenchDirectory {
 public:
  BenchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "satchel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    static const char* const kExtensions[] = {"pkt", "msg", "zip", "txt", "ARJ"};
    for (int i = 0; i < kFiles; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "/%08x.%s", (i * 2654435761u) & 0xFFFFFFFFu,
                    kExtensions[i % 5]);
      const int fd = open((path_ + name).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd < 0) std::abort();
      close(fd);
    }
  }
  ~BenchDirectory() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

BenchDirectory& bench_directory() {
  static BenchDirectory directory;
  return directory;
}

void BM_ListDirectory(benchmark::State& state) {
  const auto choice = static_cast<satchel::FileSortChoice>(state.range(0));
  const std::string& path = bench_directory().path();
  std::vector<satchel::FileEntry> entries;
  for (auto _ : state) {
    satchel::read_directory(path, entries);
    std::vector<const satchel::FileEntry*> order;
    order.reserve(entries.size());
    for (const satchel::FileEntry& entry : entries) order.push_back(&entry);
    satchel::sort_file_entries(order, choice);
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(entries.size()));
}
BENCHMARK(BM_ListDirectory)
    ->ArgName("sort")
    ->Arg(static_cast<int>(satchel::FileSortChoice::kName))
    ->Arg(static_cast<int>(satchel::FileSortChoice::kTime))
    ->Arg(static_cast<int>(satchel::FileSortChoice::kUnsorted))
    ->Unit(benchmark::kMillisecond);

}  // namespace
