// Fuzzes the reading of message dates for the Date & Time sort: any text gives -1 or a time,
// the same time each call, and two messages with such dates compare consistently.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/calendar_time.h"
#include "model/message_sort.h"
#include "model/text_arena.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int64_t time = satchel::message_calendar_time(text);
  check(satchel::message_calendar_time(text) == time);

  satchel::TextArena arena;
  const std::string other = "16 Dec 26  13:45:12";
  satchel::Message a;
  satchel::Message b;
  a.date_time = arena.keep(text.data(), text.size());
  b.date_time = arena.keep(other.data(), other.size());
  const int ab = satchel::compare_messages(satchel::SortChoice::kDateTime, a, b);
  const int ba = satchel::compare_messages(satchel::SortChoice::kDateTime, b, a);
  check((ab > 0) == (ba < 0) && (ab == 0) == (ba == 0));
  return 0;
}
