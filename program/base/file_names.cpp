// File names as the user sees and types them.
#include "base/file_names.h"

#include <bramble.h>
#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "base/utf8_text.h"

namespace satchel {
namespace {

constexpr int kUtf8 = 65001;

bool names_utf8 = false;

// Decoding valid UTF-8 gives back the same bytes; a bad byte turns into U+FFFD.
bool valid_utf8(std::string_view text) {
  for (unsigned char byte : text)
    if (byte >= 0x80) return shown_text(kUtf8, text) == text;
  return true;
}

}  // namespace

bool file_names_utf8() {
  return names_utf8;
}

void set_file_names_utf8(bool utf8) {
  names_utf8 = utf8;
}

bool locale_is_utf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string kept = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr)
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, kept.c_str());
  return utf8;
}

std::string shown_name(std::string_view name) {
  if (names_utf8 && valid_utf8(name)) return std::string(name);
  return shown_text(WGETCODEPAGE(), name);
}

std::size_t shown_name_length(std::string_view name) {
  return names_utf8 && valid_utf8(name) ? char_count(name) : name.size();
}

int path_field_flags() {
  return names_utf8 ? WFORM_UTF8 : 0;
}

}  // namespace satchel
