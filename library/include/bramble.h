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

/* end of FidoNet */



/* ===================================================================== */
/* File kinds, archive directories, unzip and file utilities              */
/* ===================================================================== */

/* File kinds: 0 other, 1 stored message, 2 packet, 3 ZIP, 4 ARJ, 5 LHA, 6 RAR. */

/* Kind of the file at `path`, by its ".msg" extension (any case, file not opened)
 * or its first 64 bytes; `kind` may be NULL. 0, or 110 (kind 0) when it cannot be opened. */
BRAMBLE_API int FGETFILETYPE(const char* path, int32_t* kind);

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
