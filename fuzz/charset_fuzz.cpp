// Fuzzes the character-set decoder: any bytes in any set decode without stopping into valid
// UTF-8, the C exports agree with it, and the declared set is always a known one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bramble.h"
#include "util/charset.h"
#include "util/charset_guess.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr int kSets[] = {
    bramble::kCharsetCp437,        bramble::kCharsetCp850,    bramble::kCharsetCp866,
    bramble::kCharsetCp1251,       bramble::kCharsetKoi8r,    bramble::kCharsetLatin1,
    bramble::kCharsetUtf8,         bramble::kCharsetIso646De, bramble::kCharsetKoi8u,
    bramble::kCharsetIso8859 + 15, bramble::kCharsetMacRoman, 12345};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int charset = kSets[data[0] % (sizeof kSets / sizeof kSets[0])];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string text = bramble::decode_to_utf8(charset, bytes);
  // The output is valid UTF-8: decoding it again as UTF-8 gives it back unchanged.
  check(bramble::decode_to_utf8(bramble::kCharsetUtf8, text) == text);

  const std::size_t count = CHRSTOUCS(charset, bytes.data(), bytes.size(), nullptr, 0);
  check(count <= bytes.size());
  check(charset == bramble::kCharsetUtf8 || count == bytes.size());
  std::vector<std::uint32_t> points(count);
  check(CHRSTOUCS(charset, bytes.data(), bytes.size(), points.data(), count) == count);
  std::string again;
  for (std::uint32_t c : points) bramble::append_utf8(again, c);
  check(again == text);

  std::vector<char> out(size % 17 + 1);
  check(CHRSTOUTF8(charset, bytes.data(), bytes.size(), 0, out.data(), out.size()) == text.size());
  const std::string cut(out.data());
  check(text.compare(0, cut.size(), cut) == 0);

  // Visible text holds no control code at all.
  const std::string shown = bramble::decode_to_utf8(charset, bytes, true);
  std::vector<std::uint32_t> shown_points(
      CHRSTOUCS(bramble::kCharsetUtf8, shown.data(), shown.size(), nullptr, 0));
  CHRSTOUCS(bramble::kCharsetUtf8, shown.data(), shown.size(), shown_points.data(),
            shown_points.size());
  for (std::uint32_t c : shown_points) check(c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F));

  // Counting and cutting raw bytes as UTF-8 agree with the decoder, one character per step.
  check(bramble::utf8_length(bytes) ==
        CHRSTOUCS(bramble::kCharsetUtf8, bytes.data(), bytes.size(), nullptr, 0));
  const std::string_view head = bramble::utf8_prefix(bytes, size % 13);
  check(bramble::utf8_length(head) ==
        std::min<std::size_t>(size % 13, bramble::utf8_length(bytes)));

  const int declared = CHRSOFTEXT(bytes.data(), bytes.size(), 437);
  check(declared == 437 || bramble::charset_known(declared));

  // A guess is the fallback, UTF-8 (only for valid UTF-8) or one of its candidates.
  const int guessed = CHRSGUESS(bytes.data(), bytes.size(), 437);
  check(guessed == 437 || guessed == bramble::kCharsetCp866 || guessed == bramble::kCharsetCp1125 ||
        guessed == bramble::kCharsetKoi8r || guessed == bramble::kCharsetKoi8u ||
        guessed == bramble::kCharsetCp1251 || guessed == bramble::kCharsetLatin1 ||
        guessed == bramble::kCharsetUtf8);
  if (guessed == bramble::kCharsetUtf8)
    check(bramble::decode_to_utf8(bramble::kCharsetUtf8, bytes) == bytes);
  return 0;
}
