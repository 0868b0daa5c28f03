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

/* Pick lists: a chain of ListNode items shown one per row in a caller's window. A list id not
 * in use gives 436 from every function but WPDEFINE. Keys are 32-bit key codes (MGETKEY). */

/* Callbacks: the item now current (after each redraw of the key loop); the item being left;
 * a key filter returning the key to act on (low 16 bits 0: handled); the text of a row. */
typedef void (*WPCURRENTFUNC)(int index);
typedef void (*WPLEAVEFUNC)(int index);
typedef int32_t (*WPKEYFILTER)(int32_t key);
typedef const char* (*WPITEMTEXT)(int index);

/* New list over `window` and the chain from `items` (may be NULL); `freeze` brackets each
 * redraw with WFREEZE/WUNFREEZE. Nothing is drawn. Returns the new list id (1, 2, 3 ...). */
BRAMBLE_API int WPDEFINE(int window, ListNode* items, int freeze);
/* Gives the list a new (or changed) chain and redraws it; the position goes back to the first
 * item when the current index is no longer in the chain. Returns the list id, or 436. */
BRAMBLE_API int WPREDEFINE(int list, ListNode* items);
/* Stores all four callbacks (each may be NULL). 0 / 436. */
BRAMBLE_API int WPSETFUNC(int list, WPCURRENTFUNC on_current, WPLEAVEFUNC on_leave,
                          WPKEYFILTER key_filter, WPITEMTEXT item_text);
/* Runs the key loop: the index chosen with Enter, -1 after Esc or F10, or 436. */
BRAMBLE_API int WPACTIVE(int list);
/* Stores the first shown index and the cursor row where the pointers are not NULL. 0 / 436. */
BRAMBLE_API int WPGETINFO(int list, int16_t* top, int16_t* row);
/* Sets top and row (each unless -1), activates the window if asked and redraws, highlighting
 * the current row if asked. 0 / 436. */
BRAMBLE_API int WPSHOW(int list, int activate, int highlight, int top, int row);
/* Deactivates the window if asked and frees the list (not its window or chain). 0 / 436. */
BRAMBLE_API int WPRELEASE(int list, int deactivate);

/* end of pick lists */



/* ===================================================================== */
/* Menus                                                                  */
/* ===================================================================== */

/* Menus: items at fixed places in a window, run by a key loop. A menu is named by its place
 * in the chain of menus, from 0; releasing one renumbers the menus defined after it.
 * Codes: -1 no memory, -2 no such menu (WMENUITEM), -6 cancelled, -7 bad text or buffer,
 * -8 no such menu, -9 no items or no item with that value. */

/* Styles */
#define WMENU_SHADOW 0x01     /* a window made by WMENUCREATE gets a drop shadow */
#define WMENU_VERTICAL 0x02   /* Up and Down move; Left and Right leave a pull-down */
#define WMENU_HORIZONTAL 0x04 /* Left and Right move */
/* Item flags */
#define WMENU_ENDS 0x01       /* choosing the item ends the menu with its value */
#define WMENU_HIDE_ALL 0x02   /* choosing the item hides the windows of all menus */
#define WMENU_HIDE 0x04       /* the menu's window is hidden before the item's action */
#define WMENU_PULLDOWN 0x08   /* the action runs a pull-down menu */

typedef void (*WMENUACTION)(void);
typedef void (*WMENUITEMFUNC)(int index);
/* Given the highlighted item's value and the key; returns the key to act on. */
typedef int32_t (*WMENUKEYFILTER)(int value, int32_t key);

/* Menu over the caller's window: its number, or -1. */
BRAMBLE_API int WMENUDEFINE(int window, int style);
/* Menu with a window of its own (WDEFINE with flags 0x83 for WMENU_SHADOW, else 0x03; the
 * border and title must stay valid while the menu lives): its number, or -1. */
BRAMBLE_API int WMENUCREATE(int x1, int y1, int x2, int y2, int scheme, int style,
                            const char* border, const char* title);
/* Appends an item (text copied, at most 79 characters): 0, -1, -2 or -7. */
BRAMBLE_API int WMENUITEM(int menu, int x, int y, const char* text, int hot_key, int value,
                          int flags, WMENUACTION action);
/* Stores the callbacks (each may be NULL): 0 / -8. */
BRAMBLE_API int WMENUSETFUNC(int menu, WMENUITEMFUNC on_select, WMENUITEMFUNC on_leave,
                             WMENUKEYFILTER key_filter);
/* Shows the menu's own window and draws every item: 0 / -8. */
BRAMBLE_API int WMENUSHOW(int menu);
/* Blanks every item and hides the menu's own window: 0 / -8. */
BRAMBLE_API int WMENUHIDE(int menu);
/* Runs the menu from the item with value `start` (-1: where the last run ended; no such
 * value: the first item). The chosen value, -6 after Esc, -8 or -9. */
BRAMBLE_API int WMENUGET(int menu, int start);
/* Frees the menu, its items and its own window: 0 / -8. */
BRAMBLE_API int WMENURELEASE(int menu);
/* Copies the text of the item with `value` (-1: the item whose action runs): 0, -7, -8, -9. */
BRAMBLE_API int WMENUGETITEM(int menu, int value, char* buffer, int size);
/* Replaces that item's text, drawn when its action returns: 0, -7, -8, -9. */
BRAMBLE_API int WMENUPUTITEM(int menu, int value, const char* text);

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
