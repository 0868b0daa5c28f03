// The message line reader over a 4 MB text of 60-character lines, by block size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "fido/line_reader.h"

namespace {

// Times reading a temporary file line by line to its end, once per block size. 68,759 lines of 61
// bytes come just under 4 MB, and the nul after them is the terminator that stops the reading
// loop.
std::FILE* make_text() {
  std::FILE* file = std::tmpfile();
  std::string line(60, 'x');
  line += "\r";
  for (int i = 0; i < 4 * 1024 * 1024 / 61; ++i) std::fwrite(line.data(), 1, line.size(), file);
  std::fputc('\0', file);
  return file;
}

void ReadAllLines(benchmark::State& state) {
  // Made once and shared by all block sizes, so each pass must seek back to the start.
  static std::FILE* file = make_text();
  char buffer[8191];
  char terminator;
  long bytes = 0;
  for (auto _ : state) {
    bramble::LineReader reader(static_cast<std::size_t>(state.range(0)));
    reader.seek(file, 0, 0);
    while (reader.get_line(buffer, sizeof buffer, file, &terminator) && terminator != 0) {
    }
    bytes += reader.tell();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(ReadAllLines)->Arg(512)->Arg(4096)->Arg(16384);

}  // namespace
