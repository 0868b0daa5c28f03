// String helpers for configuration, help and text lines: skipping, tokens, words, slashes.
#include "util/strings.h"

#include <cstring>

namespace bramble {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_white(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
// A carriage return is no end here, so skipping the digits of "12\r\n" returns a pointer to the
// CR, not null.
bool is_end(char c) {
  return c == '\0' || c == '\n';
}

// The helpers return pointers into their caller's text, as strchr does.
char* at(const char* p) {
  return is_end(*p) ? nullptr : const_cast<char*>(p);
}

}  // namespace

char* skip_space(const char* s) {
  if (!s) return nullptr;
  while (is_blank(*s)) ++s;
  return at(s);
}

char* skip_char(const char* s) {
  if (!s) return nullptr;
  while (*s && !is_white(*s)) ++s;
  return at(s);
}

// A minus sign is skipped like any other non-digit: "x-5" gives "5".
char* skip_non_number(const char* s) {
  if (!s) return nullptr;
  while (!is_end(*s) && !is_digit(*s)) ++s;
  return at(s);
}

char* skip_number(const char* s) {
  if (!s) return nullptr;
  while (is_blank(*s)) ++s;
  // The sign is passed even when no digit follows it.
  if (*s == '-') ++s;
  while (is_digit(*s)) ++s;
  return at(s);
}

char* delete_line_end(char* s) {
  if (!s) return nullptr;
  // Without a CR or LF strcspn gives the whole length, and the write only replaces the NUL with
  // itself.
  s[std::strcspn(s, "\r\n")] = '\0';
  return s;
}

int add_slash(char* s) {
  if (!s) return 0;
  std::size_t n = std::strlen(s);
  if (n == 0 || s[n - 1] == '/') return 0;
  // The caller's buffer must have room for one more character.
  s[n] = '/';
  s[n + 1] = '\0';
  return 1;
}

int delete_slash(char* s) {
  if (!s) return 0;
  std::size_t n = std::strlen(s);
  if (n < 2 || s[n - 1] != '/') return 0;
  s[n - 1] = '\0';
  return 1;
}

char* get_token(const char* src, char* dst, int n, const char* delims, char* found) {
  // Both outputs are cleared before any early return, so a caller that gets null still reads an
  // empty token.
  if (dst) *dst = '\0';
  if (found) *found = '\0';
  if (!src || !dst) return nullptr;
  if (!delims) delims = " \t\n";
  const char* p = skip_space(src);
  if (!p) return nullptr;
  int length = 0;
  for (int examined = 0; examined < n && *p; ++examined) {
    char c = *p++;
    // p is already past c, so the next call starts after the delimiter: "a,b" with "," gives "a"
    // and returns "b". The loop stops at NUL first, because strchr would also match the NUL that
    // ends delims.
    if (std::strchr(delims, c)) {
      if (found) *found = c;
      break;
    }
    dst[length++] = c;
    dst[length] = '\0';
  }
  return const_cast<char*>(p);
}

char* get_word(char* src, char* dst, int n, const char* stops) {
  if (dst) *dst = '\0';
  if (!src || !*src) return src;
  if (!dst) return nullptr;
  // This cut stays in the caller's text, so whatever followed the first line end is no longer
  // reachable through src.
  delete_line_end(src);
  char* p = skip_space(src);
  if (!p) return nullptr;
  // skip_space returned non-null, so *p is not NUL and cannot match the end of stops. dst stays
  // empty and the caller gets the stop character's position.
  if (stops && std::strchr(stops, *p)) return p;
  int length = 0;
  while (length < n && p[length] && !is_white(p[length])) {
    dst[length] = p[length];
    ++length;
  }
  dst[length] = '\0';
  // The white space after the whole word, even when the copy was cut.
  return skip_char(p);
}

}  // namespace bramble
