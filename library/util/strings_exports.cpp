// C exports of the string helpers and the number formatting.
#include "bramble.h"
#include "util/number_text.h"
#include "util/strings.h"

extern "C" {

char* STRGETSTRING(const char* source, char* destination, int max_length, const char* delimiters,
                   char* found) {
  return bramble::get_token(source, destination, max_length, delimiters, found);
}

// source is cut in place at its line end, so it must be writable; a string literal will not do.
char* STRGETWORD(char* source, char* destination, int max_length, const char* stops) {
  return bramble::get_word(source, destination, max_length, stops);
}

// path needs a spare byte for the added slash.
int STRADDSLASH(char* path) {
  return bramble::add_slash(path);
}

int STRDELSLASH(char* path) {
  return bramble::delete_slash(path);
}

// Cuts at the first CR or LF, whichever comes first, and drops all that follows it.
char* STRDELCR(char* text) {
  return bramble::delete_line_end(text);
}

// The result points into text and is valid only as long as text is.
char* STRSKIPSPACE(const char* text) {
  return bramble::skip_space(text);
}

char* STRSKIPNUM(const char* text) {
  return bramble::skip_number(text);
}

char* STRSKIPNONNUM(const char* text) {
  return bramble::skip_non_number(text);
}

char* STRSKIPCHAR(const char* text) {
  return bramble::skip_char(text);
}

// buffer must hold the separators and the NUL too: width 10 needs 10 + 3 + 1 = 14 bytes.
char* STRNUM2STR(unsigned long value, int width, char* buffer) {
  return bramble::format_number(value, width, buffer);
}

}  // extern "C"
