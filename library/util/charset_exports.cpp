// C exports of the character-set decoder.
#include <string_view>

#include "bramble.h"
#include "util/charset.h"
#include "util/charset_guess.h"
#include "util/code_page.h"

extern "C" {

int CHRSNAME(const char* name) {
  return name ? bramble::charset_from_name(name) : bramble::kCharsetNone;
}

int CHRSOFTEXT(const char* text, size_t length, int fallback) {
  if (text == nullptr) return fallback;
  return bramble::charset_of_text(std::string_view(text, length), fallback);
}

int CHRSGUESS(const char* text, size_t length, int fallback) {
  if (text == nullptr) return fallback;
  return bramble::guess_charset(std::string_view(text, length), fallback);
}

// The decoders allocate nothing; the guard keeps any C++ exception on this side of the C
// boundary all the same.
size_t CHRSTOUTF8(int charset, const char* bytes, size_t length, int visible, char* out,
                  size_t size) {
  if (out == nullptr) size = 0;
  try {
    return bramble::decode_into_utf8(charset, bytes ? std::string_view(bytes, length) : "",
                                     visible != 0, out, size);
  } catch (...) {
    if (size > 0) out[0] = '\0';
    return 0;
  }
}

size_t CHRSTOUCS(int charset, const char* bytes, size_t length, uint32_t* out, size_t count) {
  if (bytes == nullptr) return 0;
  try {
    return bramble::decode_into_ucs(charset, std::string_view(bytes, length), out, count);
  } catch (...) {
    return 0;
  }
}

uint32_t CHRSVISIBLE(uint32_t c) {
  return bramble::visible_char(c);
}

// The display code page of the run. Declared with the window system, it is worked out from the
// environment alone, so that what decodes texts for a script needs no window system.
int WGETCODEPAGE(void) {
  return static_cast<int>(bramble::codepage_from_environment());
}

}  // extern "C"
