// Find over a packet of 200,000 messages of the benchmarks' echomail (about 130 MB): the word
// is in the last message's text only, so the search reads and decodes every text in the packet, as
// F7 and satchel --list --find do. Beside it, the same search in the header fields alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "big_packet.h"
#include "model/message.h"
#include "model/message_search.h"
#include "model/packet_reader.h"
#include "model/text_matcher.h"
#include "screen/open_file.h"
#include "startup/browse_loop.h"

namespace {

using bench_packets::BenchPacket;

constexpr int kCp437 = 437;
constexpr unsigned kMessages = 200000;

struct LoadedPacket {
  BenchPacket packet{kMessages};
  satchel::MessageOrder order;
  std::u32string word;  // the last message's MSGID serial, in capitals

  LoadedPacket() {
    satchel::reset_file_state();
    if (satchel::read_packet(satchel::collection(), packet.path,
                             satchel::configured_read_options()) != 0)
      return;
    order = satchel::message_order(satchel::collection());
    std::string text;
    if (order.empty() || !satchel::read_message_text(satchel::collection(), *order.back(), text))
      return;
    const std::size_t msgid = text.find("MSGID: ");
    const std::size_t serial = text.find(' ', msgid + 7) + 1;
    std::string capitals = text.substr(serial, 8);
    for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    word = satchel::typed_characters(capitals, kCp437);
  }
};

LoadedPacket& loaded() {
  static LoadedPacket packet;
  return packet;
}

void BM_FindWordInLastMessage(benchmark::State& state) {
  LoadedPacket& packet = loaded();
  const satchel::TextMatcher matcher(packet.word, true);
  const auto place = static_cast<satchel::SearchPlace>(state.range(0));
  const bool in_text = place != satchel::SearchPlace::kHeader;
  for (auto _ : state) {
    const long found = satchel::find_message(satchel::collection(), packet.order, 0,
                                             packet.order.size(), matcher, place, kCp437);
    if (in_text && found != static_cast<long>(packet.order.size()) - 1)
      state.SkipWithError("the word was not found in the last message");
    benchmark::DoNotOptimize(found);
  }
  state.counters["messages"] = static_cast<double>(packet.order.size());
  state.counters["MB/s"] = benchmark::Counter(
      static_cast<double>(packet.packet.size) / 1e6 * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindWordInLastMessage)
    ->Arg(static_cast<int>(satchel::SearchPlace::kHeaderAndText))
    ->Arg(static_cast<int>(satchel::SearchPlace::kHeader))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
