// String helpers for configuration, help and text lines: skipping, tokens, words, slashes.
#pragma once

namespace bramble {

// Blank: space or tab. White space: space and the codes 9 to 13. Digits: '0' to '9'.
// A text ends at NUL or at a line feed. Every function takes a null text and then returns
// null (or 0) without doing anything.

char* skip_space(const char* s);       // first non-blank, or null when the text ends
char* skip_char(const char* s);        // first white space, or null at the end of the text
char* skip_non_number(const char* s);  // first digit, or null at the end of the text
// Past blanks, one optional '-' and the digits; null when the text ends there.
char* skip_number(const char* s);
char* delete_line_end(char* s);  // cuts s at its first CR or LF
int add_slash(char* s);          // appends '/' unless s is empty or has one: 1 when added
int delete_slash(char* s);       // drops a trailing '/' unless s is just "/": 1 when dropped

// Takes the token that starts at the first non-blank of src and ends at a character of
// delims (space, tab and line feed when null) or after n characters; dst needs n + 1
// bytes. The delimiter goes to *found (0 when none). Returns where the next token starts.
char* get_token(const char* src, char* dst, int n, const char* delims, char* found);

// Takes the first white-space separated word of the line src (cut at its CR or LF in
// place), at most n characters into dst (n + 1 bytes). A word starting with a character of
// stops is not taken. Returns the white space after the word, or null when it ends the line.
char* get_word(char* src, char* dst, int n, const char* stops);

}  // namespace bramble
