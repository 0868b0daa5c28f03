// Writing mail: composing a netmail of a 4 KB Cyrillic text in CP866 and in UTF-8, and quoting
// a 64 KB message for a reply.
#include <benchmark/benchmark.h>

#include <string>

#include "model/new_message.h"
#include "model/reply_draft.h"
#include "model/text_arena.h"

namespace {

// Adds whole lines only, so no UTF-8 character is cut and the result may run past `bytes`. The
// line is 103 bytes, so 4096 gives 40 lines, 4120 bytes.
std::string typed_text(std::size_t bytes) {
  const std::string line = "Привет, это строка текста письма, набранная в редакторе.\n";
  std::string text;
  while (text.size() < bytes) text += line;
  return text;
}

void ComposeNetmail(benchmark::State& state) {
  satchel::DraftHeader header;
  header.from = "Ivan Petrov";
  FIDOSTR2ADDR("2:5020/2.7", &header.from_address, nullptr);
  header.to = "Boss";
  FIDOSTR2ADDR("2:5020/1", &header.to_address, nullptr);
  header.subject = "Тема";
  header.charset = static_cast<int>(state.range(0));
  satchel::DraftSettings settings;
  // A fixed time, so the runs do not depend on the clock.
  settings.now = 1798967265;
  const std::string text = typed_text(4096);
  for (auto _ : state) {
    // Gives each iteration a serial of its own.
    ++settings.serial;
    satchel::ComposedMessage message;
    char32_t unwritable = 0;
    benchmark::DoNotOptimize(
        satchel::compose_message(header, text, settings, message, unwritable));
    benchmark::DoNotOptimize(satchel::packed_message_bytes(message));
  }
  // Counts the UTF-8 input for both character sets, so the two rates compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(ComposeNetmail)->Arg(866)->Arg(65001);

void QuoteMessage(benchmark::State& state) {
  std::string text = "AREA:TEST\r\x01MSGID: 2:5020/9 0000beef\r";
  // With its \r the line is 72 bytes. Seven of them after the 36-byte head reach 540 bytes, and
  // 540 / 72 = 7, so single \r's follow until 576 bytes start the next block of lines.
  const std::string line =
      "A line of a paragraph that an editor wrapped at seventy-two columns, as\r";
  while (text.size() < 65536) text += (text.size() / line.size()) % 8 == 7 ? "\r" : line;
  text += "--- Editor\r * Origin: Somewhere (2:5020/9)\rSEEN-BY: 5020/1 9\r";
  satchel::TextArena arena;
  satchel::Message record;
  const std::string name = "Ivan Petrov";
  record.from = arena.keep(name.data(), name.size());
  for (auto _ : state) {
    // Both steps are timed: taking the original apart and quoting it.
    const satchel::RepliedMessage original = satchel::replied_message(record, text, 437);
    benchmark::DoNotOptimize(satchel::quoted_text(original));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(QuoteMessage);

}  // namespace
