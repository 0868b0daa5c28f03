// C exports of the character-set decoder.
#include <cstring>
#include <string>

#include "bramble.h"
#include "util/charset.h"

extern "C" {

int CHRSNAME(const char* name) {
  return name ? bramble::charset_from_name(name) : bramble::kCharsetNone;
}

int CHRSOFTEXT(const char* text, size_t length, int fallback) {
  if (text == nullptr) return fallback;
  return bramble::charset_of_text(std::string_view(text, length), fallback);
}

size_t CHRSTOUTF8(int charset, const char* bytes, size_t length, int visible, char* out,
                  size_t size) {
  std::string text =
      bytes ? bramble::decode_to_utf8(charset, std::string_view(bytes, length), visible != 0)
            : std::string();
  if (out != nullptr && size > 0) {
    size_t keep = text.size() < size ? text.size() : size - 1;
    // Never cut a character: step back over continuation bytes to a character's start.
    while (keep > 0 && keep < text.size() &&
           (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
      --keep;
    std::memcpy(out, text.data(), keep);
    out[keep] = '\0';
  }
  return text.size();
}

size_t CHRSTOUCS(int charset, const char* bytes, size_t length, uint32_t* out, size_t count) {
  if (bytes == nullptr) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  size_t total = 0;
  while (length > 0) {
    char32_t c = 0;
    size_t used = bramble::decode_char(charset, p, length, c);
    if (out != nullptr && total < count) out[total] = c;
    ++total;
    p += used;
    length -= used;
  }
  return total;
}

uint32_t CHRSVISIBLE(uint32_t c) {
  return bramble::visible_char(c);
}

}  // extern "C"
