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
BRAMBLE_API int FIDOSTR2ADDR(const char* text, FidoAddress* address,
                             const FidoAddress* defaults);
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
