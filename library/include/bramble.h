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

/* end of files and archives */



/* ===================================================================== */
/* Windows: screen, output, frames, colour schemes, cursor, start-up      */
/* ===================================================================== */

/* end of windows */



/* ===================================================================== */
/* Keyboard and key queue                                                 */
/* ===================================================================== */

/* Key codes (32 bits): the character (code page 437, or 866) in bits 0-7; bits 8-15 the
 * extended code of function, cursor and Alt keys (character 0), or 0xE0 for keypad Enter
 * and keypad slash (character kept); bits 16-23 the key's scan code; bits 24-31 the shift
 * state (0x02 Shift, 0x04 Ctrl, 0x08 Alt). Callers compare the low 16 bits: 13 Enter,
 * 27 Esc, 0xE00D keypad Enter, 0x4800 Up, 0x5000 Down, 0x4B00 Left, 0x4D00 Right,
 * 0x3B00-0x4400 F1-F10, Alt+letter the letter's scan code times 256, 0x0008 Backspace,
 * 0x007F Ctrl-Backspace, 1-26 Ctrl+letter. 0 in the low 16 bits: no key. */

/* The next key code: a key pushed with MPUTKEY, else one read from the keyboard. flags
 * 0x0001: do not wait (0 when no key is there); 0x8000: a second argument points to a
 * 10-byte raw key record (character, scan code, status, national shift, 16-bit shift state,
 * 32-bit time; may be NULL) that is filled. A failed read pauses 100 ms and returns 0. */
BRAMBLE_API uint32_t MGETKEY(unsigned int flags, ...);

/* Pushes a key code that MGETKEY returns before any typed key, in pushing order. Returns 0.
 * At most 63 keys may wait; a 64th makes the queue read as empty. */
BRAMBLE_API int MPUTKEY(uint32_t key);

/* Empties the key queue and drops the keys typed ahead. 0 on success, else the keyboard's
 * error. */
BRAMBLE_API int MFREEKEY(void);

/* Takes the terminal for the screen now (otherwise the first screen or key call does) and
 * installs the signal handlers: SIGINT (Ctrl-C), SIGTERM, SIGHUP and SIGABRT put the
 * terminal back as it was and end the program with exit code 3; SIGTSTP hands the terminal
 * back until the program continues, then everything is drawn again. Without a terminal on
 * standard input and output it prints one line on standard error and ends the program with
 * exit code 1. Returns 0. Programs call it after the switches that need no screen. */
BRAMBLE_API int MTERMSTART(void);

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
