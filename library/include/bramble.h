/* bramble.h - the public interface of the bramble library: text windows,
 * keyboard, dialog controls, FidoNet, archive, file, string and list helpers.
 *
 * Every function here is a C export with an upper-case name. Result codes
 * shared by the file functions: 0 success, 1 cancelled or not done, 8 not
 * enough memory, 11 bad format, 12 cannot open, 29 write fault, 30 read
 * fault, 110 open or create failed. The window system returns 436 for an
 * invalid handle and 421 for an invalid parameter or state; the dialog
 * controls return small negative codes (-6: cancelled).
 */
#ifndef BRAMBLE_H
#define BRAMBLE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#if defined(BRAMBLE_BUILDING)
#define BRAMBLE_API __attribute__((visibility("default")))
#else
#define BRAMBLE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ===================================================================== */
/* Strings, lists and sort                                                */
/* ===================================================================== */

/* Blank: space or tab. White space: space and the codes 9 to 13. A text ends at NUL or at a
 * line feed. '/' is the path separator. Every string function takes a NULL text and then
 * returns NULL (or 0) without doing anything. Pointers returned point into the caller's text. */

/* Takes one token: from the first non-blank of source up to a character of delimiters
 * (NULL: space, tab, line feed) or max_length characters, into destination (max_length + 1
 * bytes). *found (may be NULL) gets the delimiter, 0 when none ended the token. Returns where
 * the next token starts, NULL when source is blank. */
BRAMBLE_API char* STRGETSTRING(const char* source, char* destination, int max_length,
                               const char* delimiters, char* found);
/* Cuts source at its first CR or LF (in place) and takes its first word, at most max_length
 * characters, into destination (max_length + 1 bytes). A word starting with a character of
 * stops (may be NULL) is not taken: the result points at it and destination is "". Returns
 * the white space after the word, NULL when the word ends the line or the line is blank. */
BRAMBLE_API char* STRGETWORD(char* source, char* destination, int max_length, const char* stops);
/* Appends '/' to a non-empty path without one (room for one more byte needed): 1 if added. */
BRAMBLE_API int STRADDSLASH(char* path);
/* Removes the trailing '/' of a path of two or more characters: 1 if removed ("/" stays). */
BRAMBLE_API int STRDELSLASH(char* path);
/* Ends text at its first CR or LF. Returns text. */
BRAMBLE_API char* STRDELCR(char* text);
/* First non-blank character, or NULL when the text ends first. */
BRAMBLE_API char* STRSKIPSPACE(const char* text);
/* Past blanks, one optional '-' and the digits; NULL when the text ends there. */
BRAMBLE_API char* STRSKIPNUM(const char* text);
/* First digit, or NULL when the text ends first. */
BRAMBLE_API char* STRSKIPNONNUM(const char* text);
/* First white-space character, or NULL when the text ends first. */
BRAMBLE_API char* STRSKIPCHAR(const char* text);
/* Writes value right-aligned with '.' between groups of three digits into buffer: a field of
 * width + (width - 1) / 3 characters and a NUL, holding up to width digits (123456789 at
 * width 9 gives "123.456.789", 5 at width 3 "  5"). A value with more digits than width fills
 * the field with '*' so it never looks like a smaller number. Returns buffer. */
BRAMBLE_API char* STRNUM2STR(unsigned long value, int width, char* buffer);

/* One item of a list; the list is a pointer to its first node, NULL when empty. */
typedef struct ListNode {
  int16_t kind;          /* the caller's value (pick lists choose the row colour by it) */
  char* text;            /* the list's own copy of the text, NULL when none */
  void* data;            /* the caller's pointer, never freed by the list */
  struct ListNode* next; /* NULL at the end */
} ListNode;

/* Appends a node with kind, a copy of text (may be NULL) and data to the list *first.
 * Returns the node; NULL when first is NULL or memory runs out (the list is unchanged). */
BRAMBLE_API ListNode* MLISTADD(ListNode** first, int16_t kind, const char* text, void* data);
/* Frees every node and its text (not its data) and sets *first to NULL. */
BRAMBLE_API void MLISTFREE(ListNode** first);
/* Sorts count records of size bytes at base in place (Shell sort, gaps count/2 ... 1, not
 * stable). compare returns a positive number when its first record belongs after the
 * second. Needs no memory of its own. */
BRAMBLE_API void MSHELLSORT(void* base, size_t count, uint16_t size,
                            int (*compare)(const void* a, const void* b));

/* end of strings, lists and sort */



/* ===================================================================== */
/* FidoNet addresses, message line reader and stored messages             */
/* ===================================================================== */

/* A FidoNet address zone:net/node.point@domain. While FIDOSTR2ADDR parses, 0xFFFF in zone,
 * net or node means the text did not give that part. */
typedef struct FidoAddress {
  uint16_t zone;
  uint16_t net;
  uint16_t node;
  uint16_t point;  /* 0 for a node itself */
  char domain[16]; /* NUL-terminated, at most 15 characters, empty when none */
} FidoAddress;

/* Parses text (leading blanks skipped, ends at a blank, tab, line feed or NUL) into
 * *address. defaults (may be NULL, may be address itself) supply the zone, net and node
 * the text leaves out, 0 where they have 0xFFFF; point and domain come only from the text,
 * a domain cut to 15 characters. Returns 1 for a valid address; -1 for empty, blank or
 * invalid text or a number above 65535, and *address then holds 0xFFFF, 0xFFFF, 0xFFFF,
 * 0, "". */
BRAMBLE_API int FIDOSTR2ADDR(const char* text, FidoAddress* address, const FidoAddress* defaults);
/* Writes zone:net/node.point@domain into buffer (40 bytes are always enough), leaving out
 * the zone when 0, the point when 0 and the domain when empty; a NULL address gives "".
 * Returns buffer. */
BRAMBLE_API char* FIDOADDR2STR(const FidoAddress* address, char* buffer);
/* Orders two addresses for sorting: negative, 0 or positive. Zone, net, node and point
 * compare as signed 16-bit numbers, then domains without regard to ASCII case; a NULL
 * address sorts before any other. */
BRAMBLE_API int FIDOCMPADDR(const FidoAddress* a, const FidoAddress* b);
/* Copies source into destination; a NULL source clears it (numbers 0, domain empty).
 * Returns destination (NULL when it is NULL, and nothing is done). */
BRAMBLE_API FidoAddress* FIDOSTOREADDR(FidoAddress* destination, const FidoAddress* source);

/* Message text line reader. One reader state serves the whole library: a caller switches
 * to another stream or place only through FIDOMSGGETSTRSEEK. */

/* Terminator of a line that ended because the data ended (a truncated text): never 0. */
#define FIDOMSG_END_OF_DATA ((char)0xFF)

/* Reads the next line (at most size - 1 bytes kept, the rest of a longer line dropped) into
 * buffer and stores what ended it in *terminator (may be NULL): 0 = the message's closing
 * NUL, '\r' or '\n' = more lines follow, FIDOMSG_END_OF_DATA = the file ended. Returns
 * buffer, or NULL when nothing is left (an empty line at the very end of the file). */
BRAMBLE_API char* FIDOMSGGETSTR(char* buffer, int size, FILE* stream, char* terminator);
/* Forgets the reader's block and seeks stream; origin 0 start, 1 current, 2 end.
 * Returns 0, or -1 when the seek fails. */
BRAMBLE_API int FIDOMSGGETSTRSEEK(FILE* stream, long offset, int16_t origin);
/* File offset just after the last byte FIDOMSGGETSTR consumed. */
BRAMBLE_API long FIDOMSGGETSTRTELL(void);
/* In place: every blank becomes '_' (ENCODE) or every '_' a blank (DECODE). Returns text. */
BRAMBLE_API char* FIDOENCODESTR(char* text);
BRAMBLE_API char* FIDODECODESTR(char* text);

/* end of FidoNet */



/* ===================================================================== */
/* File kinds, archive directories, unzip and file utilities              */
/* ===================================================================== */

/* end of files and archives */



/* ===================================================================== */
/* Windows: screen, output, frames, colour schemes, cursor, start-up      */
/* ===================================================================== */

/* end of windows */



/* ===================================================================== */
/* Keyboard and key queue                                                 */
/* ===================================================================== */

/* end of keyboard */



/* ===================================================================== */
/* Pick lists                                                             */
/* ===================================================================== */

/* end of pick lists */



/* ===================================================================== */
/* Menus                                                                  */
/* ===================================================================== */

/* end of menus */



/* ===================================================================== */
/* Forms and form input                                                   */
/* ===================================================================== */

/* end of forms */



/* ===================================================================== */
/* Text editor                                                            */
/* ===================================================================== */

/* end of text editor */



#ifdef __cplusplus
}
#endif

#endif /* BRAMBLE_H */
