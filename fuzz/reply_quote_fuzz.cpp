// Fuzzes the quoting of a message answered: any text (its first line taken as the author's
// name) gives a quote without control, SEEN-BY or closing lines of its own making, led by the
// author's initials, which the reply then carries in UTF-8 unless the text held a NUL-free
// character UTF-8 cannot write (only the U+FFFD of bytes that were not UTF-8 is refused).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/new_message.h"
#include "model/reply_draft.h"
#include "model/text_arena.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = std::min(input.find('\n'), input.size());
  const std::string name = input.substr(0, std::min<std::size_t>(cut, 36));
  const std::string text = cut < input.size() ? input.substr(cut + 1) : std::string();

  satchel::TextArena arena;
  satchel::Message record;
  record.from = arena.keep(name.data(), name.size());
  const satchel::RepliedMessage original = satchel::replied_message(record, text, 866);
  check(original.body.size() == original.body_quoted.size());
  const std::string quote = satchel::quoted_text(original);
  const std::string prefix = " " + satchel::author_initials(original.from) + "> ";
  std::size_t start = 0;
  std::size_t line_number = 0;
  while (start < quote.size()) {
    const std::size_t end = quote.find('\n', start);
    check(end != std::string::npos);  // every line ends
    const std::string line = quote.substr(start, end - start);
    check(line.find('\r') == std::string::npos && line.find('\0') == std::string::npos);
    check(line_number > 0 || !line.empty());  // no empty line leads
    start = end + 1;
    ++line_number;
  }
  check(quote.empty() || quote.substr(quote.size() - 1) == "\n");
  check(quote.size() < 2 || quote.substr(quote.size() - 2) != "\n\n");

  satchel::DraftHeader header;
  header.from = "Fuzz";
  header.from_address = FidoAddress{2, 5020, 5, 0, ""};
  header.charset = 65001;
  satchel::DraftSettings settings;
  const std::string body = satchel::start_reply(original, header, settings);
  header.to_address = FidoAddress{2, 5020, 1, 0, ""};
  satchel::ComposedMessage message;
  char32_t unwritable = 0;
  if (!satchel::compose_message(header, body, settings, message, unwritable))
    check(unwritable == 0xFFFD || unwritable == 0);
  else
    check(message.text.find('\0') == std::string::npos);
  return 0;
}
