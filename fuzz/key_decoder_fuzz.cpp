// Feeds arbitrary terminal input, with arbitrary gaps between bytes, to the key decoder.
#include <cstddef>
#include <cstdint>

#include "window/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  bramble::KeyDecoderOptions options;
  options.erase = data[0] & 1 ? 0x08 : 0x7F;
  options.codepage = data[0] & 2 ? bramble::CodePage::cp866 : bramble::CodePage::cp437;
  // With bit 3, a single-byte locale: bytes 0x80-0xBF are characters of it (Cyrillic), the
  // rest 8-bit meta keys.
  options.single_byte = (data[0] & 8) != 0;
  for (std::size_t i = 0; i < 64; ++i) options.high_bytes[i] = static_cast<char32_t>(0x410 + i);
  bramble::KeyDecoder decoder(options);
  bramble::KeyEvent event;
  // With bit 2 of the first byte set, 0xFF followed by n is a pause of 4n ms.
  for (std::size_t i = 1; i < size; ++i) {
    if (data[0] & 4 && i + 1 < size && data[i] == 0xFF) {
      decoder.idle(data[++i] * 4);
    } else {
      decoder.feed(data[i], 0);
    }
    while (decoder.next(event)) (void)bramble::key_code(event);
  }
  decoder.idle(10000);
  while (decoder.next(event)) {
  }
  if (decoder.hold_ms() != -1) __builtin_trap();  // nothing may stay held after a long pause
  return 0;
}
