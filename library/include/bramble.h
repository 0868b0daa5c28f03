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
