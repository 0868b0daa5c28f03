// Fuzzes the reading of message dates for the Date & Time sort: any text gives -1 or a time,
// the same time each call, and two messages with such dates compare consistently.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/calendar_time.h"
#include "model/message_sort.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int64_t time = satchel::message_calendar_time(text);
  check(satchel::message_calendar_time(text) == time);

  satchel::Message a;
  satchel::Message b;
  a.date_time = std::string_view(text);
  b.date_time = "16 Dec 26  13:45:12";
  const int ab = satchel::compare_messages(satchel::SortChoice::kDateTime, a, b);
  const int ba = satchel::compare_messages(satchel::SortChoice::kDateTime, b, a);
  check((ab > 0) == (ba < 0) && (ab == 0) == (ba == 0));
  return 0;
}
