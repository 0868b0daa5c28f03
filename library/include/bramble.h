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

/* Result codes of the file functions, also used by programs built on them. */
#define BRAMBLE_OK 0
#define BRAMBLE_NOT_DONE 1     /* cancelled or not done */
#define BRAMBLE_NO_MEMORY 8
#define BRAMBLE_BAD_FORMAT 11
#define BRAMBLE_CANNOT_OPEN 12 /* FIDOREADMSG */
#define BRAMBLE_WRITE_FAULT 29
#define BRAMBLE_READ_FAULT 30
#define BRAMBLE_OPEN_FAILED 110 /* open or create failed */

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

/* Character sets of message texts, named by code page number: 437, 850, 852, 848, 866,
 * 1125, 1250, 1251, 1252, 10000 (Mac Roman), 20127 (ASCII), 20866 (KOI8-R), 21866 (KOI8-U),
 * 28590 + N (ISO 8859-N: 28591 Latin-1, 28605 Latin-9 ...), 20106-20108 and 64601-64606
 * (the 7-bit national sets German, Swedish, Norwegian, UK, French, Italian, Spanish,
 * Portuguese, Canadian), 65001 (UTF-8); 0 none or unknown. Decoding never stops: in UTF-8
 * every byte that does not begin a valid character (overlong, surrogate, above U+10FFFF, cut
 * short) becomes U+FFFD on its own; single-byte sets map every byte, bytes below 0x80 as
 * ASCII (but for the national sets' own letters), and a byte a set leaves undefined gives
 * U+FFFD. A number that
 * names no set decodes as 437. Control codes are decoded as they are (U+0000-U+001F). */

/* The set a name stands for, in any case: every name of the CHRS line ("UTF-8", "CP866",
 * "+7_FIDO", "FIDO7", "CP437" or "IBMPC", "CP1125", "KOI8-U", "CP1250", "LATIN-2",
 * "ISO-8859-15", "MAC", "GERMAN" ...) and the spellings gateways use ("CP-866", "LATIN1",
 * "ISO8859-5"); 0 otherwise. */
BRAMBLE_API int CHRSNAME(const char* name);
/* The set a message text of `length` bytes declares in its first known ^ACHRS: (or
 * ^ACHARSET:) control line, else its first known ^ACODEPAGE: line; `fallback` without one. */
BRAMBLE_API int CHRSOFTEXT(const char* text, size_t length, int fallback);
/* The set a text of `length` bytes that declares none is most likely in: 65001 when it is
 * valid UTF-8 with a character beyond ASCII, else 437, 866, 1125, 20866, 21866, 1251 or 28591
 * as its letters read most like Russian, Ukrainian or Western European text; `fallback` when
 * the bytes tell nothing clearly (plain ASCII, pseudo-graphics, a few letters). */
BRAMBLE_API int CHRSGUESS(const char* text, size_t length, int fallback);
/* Decodes `length` bytes into `out` as UTF-8: at most size - 1 bytes, never part of a
 * character, and a NUL (when size > 0). With `visible` not 0, every character passes
 * CHRSVISIBLE first, so the text can go to a terminal as it is. Returns the length of the
 * whole conversion, so a result >= size means it was cut. */
BRAMBLE_API size_t CHRSTOUTF8(int charset, const char* bytes, size_t length, int visible,
                              char* out, size_t size);
/* Decodes `length` bytes into at most `count` code points at `out`; returns how many the
 * whole text gives. */
BRAMBLE_API size_t CHRSTOUCS(int charset, const char* bytes, size_t length, uint32_t* out,
                             size_t count);
/* A character safe to show on a terminal: control codes 0x00-0x1F and 0x7F become their
 * code page 437 glyphs (0x01 is U+263A, 0x1B U+2190), C1 controls 0x80-0x9F become U+FFFD,
 * any other character stays. */
BRAMBLE_API uint32_t CHRSVISIBLE(uint32_t c);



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

/* Stored messages: a 190-byte header (names, subject, date, nets and nodes, attributes)
 * followed by CR-ended text lines and a NUL, one message per numbered *.msg file. */

/* The header: offsets of its fields (numbers are little-endian 16-bit words) and the sizes of
 * its texts, which are NUL-padded and need not be terminated when they fill their field. */
#define FIDOMSG_HEADER_SIZE 190
#define FIDOMSG_FROM 0
#define FIDOMSG_TO 36
#define FIDOMSG_SUBJECT 72
#define FIDOMSG_DATE 144 /* "05 Mar 01  14:07:09" */
#define FIDOMSG_TIMES_READ 164
#define FIDOMSG_DEST_NODE 166
#define FIDOMSG_ORIG_NODE 168
#define FIDOMSG_COST 170
#define FIDOMSG_ORIG_NET 172
#define FIDOMSG_DEST_NET 174
#define FIDOMSG_DEST_ZONE 176
#define FIDOMSG_ORIG_ZONE 178
#define FIDOMSG_DEST_POINT 180
#define FIDOMSG_ORIG_POINT 182
#define FIDOMSG_REPLY_TO 184
#define FIDOMSG_ATTRIBUTES 186
#define FIDOMSG_NEXT_REPLY 188
#define FIDOMSG_NAME_SIZE 36 /* from and to */
#define FIDOMSG_SUBJECT_SIZE 72
#define FIDOMSG_DATE_SIZE 20

/* Reads the stored message at path. from, to, subject and date (36, 36, 72 and 20 characters
 * at most) receive malloc'd texts the caller frees; orig and dest get the header's nets and
 * nodes completed from the ^AMSGID:, ^AINTL, ^AFMPT, ^ATOPT and origin lines; attributes the
 * attribute word; every text line is appended to *lines. Any output may be NULL.
 * 0, 12 when the file cannot be opened, 30 when its header cannot be read. */
BRAMBLE_API int FIDOREADMSG(const char* path, char** from, char** to, FidoAddress* orig,
                            FidoAddress* dest, char** subject, char** date,
                            uint16_t* attributes, ListNode** lines);
/* Writes a new stored message into directory as the next free number (highest *.msg number
 * plus 1), dated now, with ^AINTL and ^AMSGID: kludges (^AFMPT and ^ATOPT for points), the
 * lines, a tear line ("---" alone when tear is NULL) and, when origin is given, an origin
 * line with the originating address. An existing file is never overwritten.
 * 0, or 1 when the file cannot be created or written. */
BRAMBLE_API int FIDOWRITEMSG(const char* directory, const char* from, const char* to,
                             const FidoAddress* orig, const FidoAddress* dest,
                             const char* subject, uint16_t attributes, const char* tear,
                             const char* origin, const ListNode* lines);

/* Reading a damaged packet past its damage. FIDOPKTSALVAGE walks the packet in data (size
 * bytes) from the end of its 58-byte header and calls each, in order of offset, for every
 * piece: a message, or a damaged range up to the next message. Up to its first damage the
 * packet is read as a plain reader reads it, and every message that reader finds is a piece
 * as it stands. Past the damage a message is taken where its own fields read soundly (type
 * word 2, NUL-ended names of at most 36 and a subject of at most 72 characters without
 * control codes but TAB, a NUL that ends the text) and the packet carries on after it (another
 * such message, the end word or the end of the file). A message that touches damage (a range
 * begins inside or right after it, the file ends inside it, its fields hold line ends, or past
 * the damage its date does not read as a whole one or its text holds no line end) is
 * FIDOPKT_RECOVERED, never FIDOPKT_MESSAGE; a recovered message may run on
 * into the message that follows it. A message whose type word is wrong but whose fields read
 * soundly follows its two-byte FIDOPKT_BAD_TYPE range at the same offset. NUL and Ctrl-Z
 * bytes after the end word are padding, no damage. No piece reaches past size, and nothing is
 * made up: every message piece is bytes of data (closing_nuls NULs close a message the file
 * ends inside). Returns 0, 11 when data is no packet (shorter than 58 bytes or of a type
 * other than 2), or the first non-zero result of each, which stops the walk. */
#define FIDOPKT_MESSAGE 0     /* offset of its type word, length up to and with its text's NUL */
#define FIDOPKT_JUNK 1        /* bytes that start no message */
#define FIDOPKT_BAD_TYPE 2    /* a type word other than 2 before a message taken back */
#define FIDOPKT_CUT_FIELD 3   /* a message whose fields or text do not read soundly */
#define FIDOPKT_MISSING_END 4 /* the file ends inside a message or without the end word */
#define FIDOPKT_RECOVERED 5   /* a message that touches damage, as FIDOPKT_MESSAGE */

typedef struct FidoPktPiece {
  int32_t kind;         /* FIDOPKT_MESSAGE, FIDOPKT_RECOVERED or the cause of a damaged range */
  int32_t closing_nuls; /* a message the file ends inside: the NULs that close it, else 0 */
  int64_t offset;       /* in data */
  int64_t length;       /* bytes */
} FidoPktPiece;

typedef int (*FidoPktPieceFunc)(const FidoPktPiece* piece, void* context);

BRAMBLE_API int FIDOPKTSALVAGE(const void* data, size_t size, FidoPktPieceFunc each,
                               void* context);

/* end of FidoNet */



/* ===================================================================== */
/* File kinds, archive directories, unzip and file utilities              */
/* ===================================================================== */

/* File kinds. */
#define FKIND_OTHER 0
#define FKIND_STORED_MESSAGE 1
#define FKIND_PACKET 2
#define FKIND_ZIP 3
#define FKIND_ARJ 4
#define FKIND_LHA 5
#define FKIND_RAR 6

/* Kind of the file at `path`, by its ".msg" extension (any case, file not opened)
 * or its first 64 bytes; `kind` may be NULL. 0, or 110 (kind 0) when it cannot be opened or
 * is a FIFO, socket or device (never opened, so the call cannot wait). */
BRAMBLE_API int FGETFILETYPE(const char* path, int32_t* kind);

/* Archive directories. FREADZIP, FREADARJ, FREADLHA and FREADRAR read the headers of an
 * archive (no data) and append one node per stored file to *list, in archive order: kind 0,
 * the stored name (directories included) as text, and as data a malloc'd display line that
 * the caller frees (MLISTFREE does not), or NULL when format is NULL. format is a printf
 * format given, in this order: the unpacked size as text (STRNUM2STR, 9 digits), the packed
 * size as text (8 digits) (a size with more digits is given in the column with one digit less
 * and a unit letter after it: K, M, G, T, P or E, powers of 1024, rounded up), the saving in
 * percent (int), day, month, two-digit year, hour, minute, second (ints) and the name (text),
 * e.g.
 * "%s %s  %3d%%  %02d-%02d-%02d  %02d:%02d:%02d  %-29.29s". progress (may be NULL) is
 * called with a running count as headers are read. *list is emptied once the archive is
 * open. Results: 0 the whole directory was read; 2 the archive cannot be opened (the list is
 * left as it was); 8 out of memory; 11 a header is damaged, or points backwards or outside
 * the file (the list keeps the entries before it). Directory entries are listed for ZIP and
 * LHA, left out for ARJ and RAR. RAR names marked as Unicode are given in UTF-8. A NUL byte
 * inside a stored name is given as the pair 0xC0 0x80, so the name is never cut short. */
typedef void (*FREADPROGRESS)(uint16_t count);
BRAMBLE_API int FREADZIP(ListNode** list, const char* path, const char* format,
                         FREADPROGRESS progress);
BRAMBLE_API int FREADARJ(ListNode** list, const char* path, const char* format,
                         FREADPROGRESS progress);
BRAMBLE_API int FREADLHA(ListNode** list, const char* path, const char* format,
                         FREADPROGRESS progress);
BRAMBLE_API int FREADRAR(ListNode** list, const char* path, const char* format,
                         FREADPROGRESS progress);

/* FREADARCHIVE reads the directory of an archive of kind FKIND_ZIP ... FKIND_RAR as the four
 * readers above do, with a progress that can stop it: progress (may be NULL) is called for
 * each entry found, before it is added, with its number (1, 2, ... up to 2^32 - 1, never
 * wrapping); a non-zero return stops the walk with result 1, the list keeping the entries
 * before. A node's
 * kind is 0, or holds FENTRY_CONTINUED for a file split across the volumes of a set (only its
 * part in this volume is stored here) and FENTRY_NUL_IN_NAME for a name that held NUL bytes
 * (given as 0xC0 0x80). Any other kind of file gives 11. */
#define FENTRY_CONTINUED 0x10
#define FENTRY_NUL_IN_NAME 0x20
typedef int (*FSCANPROGRESS)(uint32_t count);
BRAMBLE_API int FREADARCHIVE(ListNode** list, const char* path, int32_t kind, const char* format,
                             FSCANPROGRESS progress);

/* Extracts the ZIP member whose stored name equals member (the first that equals it with
 * ASCII case ignored when none equals it exactly; a NUL inside a stored name compares as the
 * pair 0xC0 0x80 that the readers list it as) into directory, under the last part of its
 * stored name ('/' and a backslash both separate; an empty part, "." or ".." is refused),
 * replacing a file of that name only once the member has been extracted in full, and gives it
 * the member's date and time. Stored and deflated members. 0 done (CRC-32 and size checked); 1 another method or an encrypted member (use the
 * outside archiver); 2 no such member, or it is a directory or volume label; 11 damaged
 * records or data, or more or other data than recorded; 29 writing failed; 30 reading failed;
 * 110 the archive cannot be opened or the output file cannot be made (also a name that is
 * refused or too long). On any result but 0 no new file is left behind. */
BRAMBLE_API int FUNZIP(const char* archive, const char* member, const char* directory);
/* Moves source to target, replacing a file there (also a read-only one). Within one file
 * system a rename; across file systems a synced copy beside the target, renamed over it, then
 * the source is deleted. No failure leaves the target missing or partly written, or the source
 * gone before the target is complete. 0, or the errno of the step that failed. */
BRAMBLE_API int FRENFILE(const char* source, const char* target);
/* Copies source to target (replaced in one step), with the source's permission bits and
 * modification time. 0, or 1 on any failure; the target is then as it was. */
BRAMBLE_API int FCOPYFILE(const char* source, const char* target);
/* Creates every missing directory of path (a trailing '/' is allowed; path is not changed
 * and the current directory stays). 0, or the errno of the step that failed: ENOTDIR when a
 * part exists as something other than a directory. Directories made before a failure stay. */
BRAMBLE_API int FMAKEDIR(char* path);

/* end of files and archives */



/* ===================================================================== */
/* Windows: screen, output, frames, colour schemes, cursor, start-up      */
/* ===================================================================== */

/* A window is named by its handle: 1, 2, 3 ... in order of creation, a
 * released handle reused by the next WDEFINE, 0 meaning the current window
 * (the top of the focus stack). Coordinates and sizes are 16-bit values.
 * A cell holds a character and a PC text attribute; bytes written to windows are
 * characters of the display code page (437, or 866: WGETCODEPAGE), and WPUTSTRU8
 * and WPUTUCS write any Unicode character. Results: 0 success, 436 invalid or released
 * handle (also before any window exists), 421 invalid parameter or state.
 * Frame and title strings are copied; the caller's buffer may go away. */
#define W_INVALID_HANDLE 436
#define W_INVALID_PARAMETER 421
/* WINIT and MTERMSTART without a terminal on standard input and output (or with a
 * terminal type that cannot be used): nothing is taken, MTERMERROR says why. */
#define W_NO_TERMINAL 465

/* Screen size in cells (counts, not last indices). */
BRAMBLE_API int WSCRMAXX(void);
BRAMBLE_API int WSCRMAXY(void);
/* Defines a hidden, inactive window over the inclusive corners (either
 * order). scheme: slot 0-23. flags: 0x01 no scrolling, 0x02 cursor hidden,
 * 0x40 child window (an int parent handle follows title; coordinates are then
 * relative to the parent's client area, which clips it), 0x80 drop shadow.
 * border: 8-character frame string or NULL; title: drawn in the frame.
 * Returns the handle, or 0 (no memory, bad slot, more than 32767 cells). */
BRAMBLE_API int WDEFINE(int x1, int y1, int x2, int y2, int scheme, int flags,
                        const char *border, const char *title, ...);
/* Puts a window on top of the stacking order and shows it: 0 / 436. */
BRAMBLE_API int WSHOW(int handle);
/* Takes a window off the screen; what lies below shows again: 0 / 436. */
BRAMBLE_API int WHIDE(int handle);
/* Makes a window current (top of the focus stack) and shows it on top;
 * handle 0 shows the current window again: 0 / 436. */
BRAMBLE_API int WACTIVE(int handle);
/* Hides a window and takes it off the focus stack; the window below it
 * becomes current without being redrawn: 0 / 436. */
BRAMBLE_API int WDEACTIVE(int handle);
/* Deactivates a window and frees it; its handle is reused: 0 / 436. */
BRAMBLE_API int WRELEASE(int handle);
/* Moves a window by dx, dy in one screen update; no bounds checked: 0 / 436. */
BRAMBLE_API int WMOVE(int handle, int dx, int dy);
/* Holds back every display update until WUNFREEZE, which shows the whole
 * screen at once. 0, or 421 when already frozen (WUNFREEZE: not frozen). */
BRAMBLE_API int WFREEZE(void);
BRAMBLE_API int WUNFREEZE(void);
/* Status word: options in the low byte, 0x100 active, 0x200 shown / 436. */
BRAMBLE_API int WGETSTATUS(int handle);
/* Client size (outer size less 2 when framed); either pointer may be NULL: 0 / 436. */
BRAMBLE_API int WGETSIZE(int handle, int *width, int *height);
/* Outer top-left corner in screen coordinates; pointers may be NULL: 0 / 436. */
BRAMBLE_API int WGETLOCATION(int handle, int *left, int *top);

/* Writes a string at the output position in the current attribute, with
 * control characters: 7 bell, 8 backspace, 9 tab (to the next multiple of 8),
 * 10 line feed, 12 clear, 13 carriage return. Wraps at the right edge and
 * scrolls at the bottom (unless option 0x01): 0 / 436. */
BRAMBLE_API int WPUTS(int handle, const char *text);
/* As WPUTS, every byte written as a glyph: 0 / 436. */
BRAMBLE_API int WPUTSTR(int handle, const char *text);
/* One character, with (WPUT) or without (WPUTCH) control characters: 0 / 436. */
BRAMBLE_API int WPUT(int handle, int ch);
BRAMBLE_API int WPUTCH(int handle, int ch);
/* As WPUTSTR for UTF-8 text: every character takes one cell and is drawn as its glyph,
 * control characters included (U+0000-U+001F and U+007F as their code page glyphs, C1
 * controls U+0080-U+009F as U+FFFD). A character the display code page has is stored as that
 * byte, exactly as WPUTSTR stores it; any other keeps its code point. A byte that begins no
 * valid character (overlong, surrogate, above U+10FFFF, cut short) is one U+FFFD. A character
 * a terminal gives two columns or none is drawn as one placeholder cell, so columns stay
 * aligned: 0 / 436. */
BRAMBLE_API int WPUTSTRU8(int handle, const char *text);
/* One Unicode character as a glyph, as WPUTSTRU8 draws it; a value that is no character
 * shows U+FFFD: 0 / 436. */
BRAMBLE_API int WPUTUCS(int handle, uint32_t ch);
/* WSETXY (a refusal is ignored), then WPUTS; the result of WPUTS. */
BRAMBLE_API int WPRINTS(int handle, int x, int y, const char *text);
/* printf-style text (cut at 511 characters) through WPUTS; its result. */
BRAMBLE_API int WPRINTF(int handle, const char *format, ...);
/* Clears a client row and centres the text on it: WPUTS's result / 421 / 436. */
BRAMBLE_API int WCPUTS(int handle, int row, const char *text);
/* A character on the frame in the given attribute. side 0 top, 1 right,
 * 2 bottom, 3 left; position counts from the outer edge (outside: nothing
 * written, 0). 421 for a bad side or a frameless window / 436. */
BRAMBLE_API int WPUTB(int handle, int side, int position, int attr, int ch);
/* WPUTB for each character, position rising by one; always 0. */
BRAMBLE_API int WPUTBS(int handle, int side, int position, int attr, const char *text);
/* Blanks the client area, position to 0,0: 0 / 436. */
BRAMBLE_API int WCLEAR(int handle);
/* Blanks the row of the output position, position to its column 0; never scrolls: 0 / 436. */
BRAMBLE_API int WCLEARLINE(int handle);
/* Inserts a blank row at the output position, rows below move down: 0 / 436. */
BRAMBLE_API int WINSLINE(int handle);
/* Deletes the row at the output position, rows below move up: 0 / 436. */
BRAMBLE_API int WDELLINE(int handle);
/* Sets the client-relative output position; a framed window accepts one past
 * the last column and row: 0 / 421 / 436. */
BRAMBLE_API int WSETXY(int handle, int x, int y);
/* The output position; either pointer may be NULL: 0 / 436. */
BRAMBLE_API int WGETXY(int handle, int *x, int *y);

/* Restyles the frame (8 characters clockwise from the top-left corner); a
 * frameless window cannot get one: 0 / 421 / 436. */
BRAMBLE_API int WSETBORDER(int handle, const char *frame);
/* The window's copy of its frame string, valid until the next WSETBORDER or
 * WRELEASE; NULL for an invalid handle or a frameless window. */
BRAMBLE_API const char *WGETBORDER(int handle);
/* Draws a title centred in the top edge (not stored): 0 / 421 (frameless) / 436. */
BRAMBLE_API int WSETTITLE(int handle, const char *title);
/* The window's copy of the title given to WDEFINE, or NULL. */
BRAMBLE_API const char *WGETTITLE(int handle);
/* A box in the client area from an 8-character style: 0 / 421 / 436. */
BRAMBLE_API int WBOX(int handle, int x1, int y1, int x2, int y2, int attr, const char *style);
/* Single or double rules that join frames and other rules; a negative length
 * runs to the edge: 0 / 421 / 436. WLINE: 421 unless the points share a row or column. */
BRAMBLE_API int WHLINE(int handle, int x, int y, int length, int double_rule);
BRAMBLE_API int WVLINE(int handle, int x, int y, int length, int double_rule);
BRAMBLE_API int WLINE(int handle, int x1, int y1, int x2, int y2, int double_rule);
/* Gives a client rectangle the attribute, characters kept: 0 / 421 / 436. */
BRAMBLE_API int WCHANGECOLOR(int handle, int x1, int y1, int x2, int y2, int attr);
/* The current attribute becomes scheme entry 0-16: 0 / 436 (also bad entry). */
BRAMBLE_API int WSETCURCOLOR(int handle, int entry);
/* The current attribute / 436. */
BRAMBLE_API int WGETCURCOLOR(int handle);
/* One entry of the window's own scheme: 0 / 436 (also bad entry). */
BRAMBLE_API int WSETSCHCOLOR(int handle, int entry, int attr);
/* One entry of the window's own scheme / 436 (also bad entry). */
BRAMBLE_API int WGETSCHCOLOR(int handle, int entry);
/* The 17 bytes of global scheme slot 0-23, or NULL. */
BRAMBLE_API const unsigned char *WGETSCHEME(int slot);
/* Replaces slot 0-23 with 17 bytes; windows defined before keep theirs: 0 / 421. */
BRAMBLE_API int WSETSCHEME(int slot, const unsigned char *scheme);

/* Shows the cursor of a window (shown only while active, enabled, not frozen): 0 / 436. */
BRAMBLE_API int WSHOWCURSOR(int handle);
/* Hides the cursor of a window: 0 / 436. */
BRAMBLE_API int WHIDECURSOR(int handle);
/* Cursor start and end lines; both pointers required: 0 / 421 / 436. */
BRAMBLE_API int WGETCURSOR(int handle, int *start, int *end);
BRAMBLE_API int WSETCURSOR(int handle, int start, int end);
/* Allows or forbids showing the cursor at all: 0. */
BRAMBLE_API int WENABLECURSOR(void);
BRAMBLE_API int WDISABLECURSOR(void);
/* Moves the output position one step, never leaving the client area: 0 / 436. */
BRAMBLE_API int WUPCURSOR(int handle);
BRAMBLE_API int WDOWNCURSOR(int handle);
BRAMBLE_API int WLEFTCURSOR(int handle);
BRAMBLE_API int WRIGHTCURSOR(int handle);

/* Starts the screen, keeping what the display shows. mode 0: the display's
 * own size; 1: cols x rows (two more ints follow); 2-11: the fixed text
 * geometries (80x25, 80x28, 80x30, 80x33, 80x43, 80x50, 80x60, 132x25,
 * 132x43, 132x50). 0, or the display's error for a refused geometry (the
 * display's own size is kept then). Without a terminal W_NO_TERMINAL and the
 * screen is not started: the program goes on (it never ends the caller). */
BRAMBLE_API int WINIT(int mode, ...);
/* Puts back the screen, cursor and (restore_mode non-zero) mode found by
 * WINIT; window records stay. Returns 0. */
BRAMBLE_API int WRESTORE(int restore_mode);
/* Shows the screen found by WINIT again, keeping the window picture when
 * save is non-zero: 0 / 421 (a picture is already kept). */
BRAMBLE_API int WHIDEWINIMAGE(int save, int restore_mode);
/* Brings the kept window picture back: the result of restarting / 421 (none kept). */
BRAMBLE_API int WSHOWWINIMAGE(void);
/* Process type: 0 full-screen text, 2 windowed text, 3 desktop, 4 detached. On a
 * terminal: 2 when standard input is one, else 4; asking never takes the terminal. */
BRAMBLE_API int WGETSESTYPE(void);
/* The display code page of the run: 437, or 866 with SATCHEL_CODEPAGE=866 in the
 * environment. Every byte written to a window is drawn as its glyph in this page. */
BRAMBLE_API int WGETCODEPAGE(void);

/* Live screen size. Without WSETRESIZE the screen keeps the size found by WINIT, and a
 * resized terminal shows that picture cut to its new size. After WSETRESIZE the screen
 * follows the display: when the terminal changes size, the next waiting MGETKEY lays the
 * screen out again before it reads a key. WSCRMAXX and WSCRMAXY then give the new size (never
 * less than min_cols x min_rows), every window with a layout rule (WSETLAYOUT) is moved and
 * sized by its rule and kept on the screen (moved in, and cut where it is larger), child
 * windows move with their parent, pick lists in resized windows redraw their rows, and
 * func(cols, rows) is called (while the screen is frozen) to draw the contents again; then
 * the whole screen is shown. A window that changes size keeps the contents that still fit
 * (its client area from the top-left corner), the rest blank in scheme colour 0, with its
 * frame and title drawn again. While the display is smaller than min_cols x min_rows it
 * shows only a line such as "Terminal too small: 60x20, needs 80x24" (its size and the
 * minimum) and nothing else reaches it; MGETKEY then returns only the exit keys Esc, F10
 * and Alt-X from the keyboard. func may be NULL. The present size is taken at once (func is
 * not called for it), so a program calls WSETRESIZE after WINIT and before it defines its
 * windows. Returns 0, or 421 before WINIT or for a negative minimum. WRESTORE ends the
 * following. */
typedef void (*WRESIZEFUNC)(int cols, int rows);
BRAMBLE_API int WSETRESIZE(int min_cols, int min_rows, WRESIZEFUNC func);
/* Layout rule of a window for WSETRESIZE: each edge (left, top, right, bottom) keeps its
 * distance to the start (WLAYOUT_START: the left or top edge of the screen), the centre
 * (WLAYOUT_CENTRE: cols / 2 or rows / 2) or the end (WLAYOUT_END: cols or rows) of the screen,
 * as that distance is when the rule is set. A window without a rule stays where it is. Child
 * windows take no rule (421): they follow their parent. 0 / 421 / 436. */
#define WLAYOUT_START 0
#define WLAYOUT_CENTRE 1
#define WLAYOUT_END 2
BRAMBLE_API int WSETLAYOUT(int handle, int left, int top, int right, int bottom);
/* Lays the screen out again now, as a waiting MGETKEY does first, when the terminal changed
 * size since it was last looked at (WSETRESIZE): for a window that shows progress or waits a
 * moment without a waiting read. Returns 1 when it did, 0 when there was nothing to do. */
BRAMBLE_API int WFOLLOWSIZE(void);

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

/* The part of a key code callers compare, and the key's scan code. */
#define MKEY_LOW(key) ((uint16_t)((key) & 0xFFFF))
#define MKEY_SCAN(key) ((uint8_t)(((key) >> 16) & 0xFF))

/* A typed character the display code page does not hold (Cyrillic at code page 437, say) is a
 * Unicode key: 0xFF in bits 8-15 (an extended code no other key has), the character's low 8
 * bits in bits 0-7 and its bits 8-20 in bits 16-28; it carries no scan code or shift state.
 * Text fields that hold UTF-8 (WFORM_UTF8) store it; the others say they cannot hold it. A
 * character the code page holds comes as its byte, as always. */
#define MKEY_IS_UNICODE(key) (((key) & 0xFF00) == 0xFF00)
#define MKEY_UNICODE_CHAR(key) ((uint32_t)(((key) & 0xFF) | (((key) >> 8) & 0x1FFF00)))
#define MKEY_OF_UNICODE(c) \
  ((uint32_t)(((uint32_t)(c) & 0xFF) | 0xFF00 | (((uint32_t)(c) & 0x1FFF00) << 8)))

/* Key codes, as the low 16 bits of MGETKEY's result. */
#define MKEY_NONE 0x0000
#define MKEY_CTRL(letter) ((letter) - 'A' + 1) /* Ctrl+A ... Ctrl+Z: 1-26 */
#define MKEY_BACKSPACE 0x0008
#define MKEY_TAB 0x0009
#define MKEY_CTRL_ENTER 0x000A
#define MKEY_ENTER 0x000D
#define MKEY_ESC 0x001B
#define MKEY_SPACE 0x0020
#define MKEY_CTRL_BACKSPACE 0x007F
#define MKEY_KEYPAD_ENTER 0xE00D
#define MKEY_SHIFT_TAB 0x0F00
#define MKEY_ALT_Q 0x1000
#define MKEY_ALT_W 0x1100
#define MKEY_ALT_E 0x1200
#define MKEY_ALT_R 0x1300
#define MKEY_ALT_T 0x1400
#define MKEY_ALT_Y 0x1500
#define MKEY_ALT_U 0x1600
#define MKEY_ALT_I 0x1700
#define MKEY_ALT_O 0x1800
#define MKEY_ALT_P 0x1900
#define MKEY_ALT_A 0x1E00
#define MKEY_ALT_S 0x1F00
#define MKEY_ALT_D 0x2000
#define MKEY_ALT_F 0x2100
#define MKEY_ALT_G 0x2200
#define MKEY_ALT_H 0x2300
#define MKEY_ALT_J 0x2400
#define MKEY_ALT_K 0x2500
#define MKEY_ALT_L 0x2600
#define MKEY_ALT_Z 0x2C00
#define MKEY_ALT_X 0x2D00
#define MKEY_ALT_C 0x2E00
#define MKEY_ALT_V 0x2F00
#define MKEY_ALT_B 0x3000
#define MKEY_ALT_N 0x3100
#define MKEY_ALT_M 0x3200
#define MKEY_F1 0x3B00
#define MKEY_F2 0x3C00
#define MKEY_F3 0x3D00
#define MKEY_F4 0x3E00
#define MKEY_F5 0x3F00
#define MKEY_F6 0x4000
#define MKEY_F7 0x4100
#define MKEY_F8 0x4200
#define MKEY_F9 0x4300
#define MKEY_F10 0x4400
#define MKEY_HOME 0x4700
#define MKEY_UP 0x4800
#define MKEY_PGUP 0x4900
#define MKEY_LEFT 0x4B00
#define MKEY_RIGHT 0x4D00
#define MKEY_END 0x4F00
#define MKEY_DOWN 0x5000
#define MKEY_PGDN 0x5100
#define MKEY_INS 0x5200
#define MKEY_DEL 0x5300
#define MKEY_SHIFT_F7 0x5A00
#define MKEY_SHIFT_F9 0x5C00
#define MKEY_ALT_F1 0x6800
#define MKEY_ALT_F2 0x6900
#define MKEY_ALT_F4 0x6B00
#define MKEY_CTRL_LEFT 0x7300
#define MKEY_CTRL_RIGHT 0x7400
#define MKEY_CTRL_END 0x7500
#define MKEY_CTRL_PGDN 0x7600
#define MKEY_CTRL_HOME 0x7700
#define MKEY_CTRL_PGUP 0x8400

/* Scan codes of the two '*' keys: the main keyboard's 8 and the keypad's star. */
#define MKEY_SCAN_EIGHT 0x09
#define MKEY_SCAN_KEYPAD_STAR 0x37

/* The next key code: a key pushed with MPUTKEY, else one read from the keyboard. flags
 * 0x0001: do not wait (0 when no key is there); 0x8000: a second argument points to a
 * 10-byte raw key record (character, scan code, status, national shift, 16-bit shift state,
 * 32-bit time; may be NULL) that is filled. A failed read pauses 100 ms and returns 0;
 * without a terminal every read fails. A waiting read lays the screen out again first when
 * the terminal changed size (WSETRESIZE). Ctrl-Z typed on the terminal suspends the program
 * (the terminal is handed back until it continues) and is not returned as a key. */
BRAMBLE_API uint32_t MGETKEY(unsigned int flags, ...);

/* Pushes a key code that MGETKEY returns before any typed key, in pushing order. Returns 0.
 * At most 63 keys may wait: with 63 waiting the key is refused (421) and the queue keeps the
 * 63 it holds. */
BRAMBLE_API int MPUTKEY(uint32_t key);

/* Empties the key queue and drops the keys typed ahead. 0 on success, else the keyboard's
 * error (also when there is no terminal). */
BRAMBLE_API int MFREEKEY(void);

/* Takes the terminal for the screen now (otherwise the first screen or key call does) and
 * installs the signal handlers: SIGINT (Ctrl-C), SIGTERM, SIGHUP and SIGABRT put the
 * terminal back as it was and end the program with exit code 3 (SIGQUIT puts it back and
 * ends as SIGQUIT does); SIGTSTP hands the terminal back until the program continues in the
 * terminal's foreground, then everything is drawn again. Returns 0, or, without a terminal
 * on standard input and output (or with a terminal type that cannot be used),
 * W_NO_TERMINAL: nothing is taken, no handler installed, nothing written, and the program
 * goes on (MTERMERROR says why; a program prints it and ends as it sees fit). Programs call
 * it after the switches that need no screen. */
BRAMBLE_API int MTERMSTART(void);
/* Why the terminal could not be taken, as one line of text without a line end ("" while
 * nothing failed). The text stays valid until the next failed attempt. */
BRAMBLE_API const char *MTERMERROR(void);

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
/* The kind of a row of a list without a chain (WPSETROWS), read after its text. */
typedef int16_t (*WPITEMKIND)(int index);

/* New list over `window` and the chain from `items` (may be NULL); `freeze` brackets each
 * redraw with WFREEZE/WUNFREEZE. Nothing is drawn. Returns the new list id (1, 2, 3 ...). */
BRAMBLE_API int WPDEFINE(int window, struct ListNode* items, int freeze);
/* Gives the list a new (or changed) chain and redraws it; the position goes back to the first
 * item when the current index is no longer in the chain. Returns the list id, or 436. */
BRAMBLE_API int WPREDEFINE(int list, struct ListNode* items);
/* Makes the list one of `count` rows (0 or more) without a chain, which it drops: a row's text
 * comes from item_text (WPSETFUNC; none: an empty row) and its kind, which chooses the colour
 * as a node's kind does, from `item_kind` (NULL: 0). A list of a great many rows then costs
 * no memory per row. Redraws like WPREDEFINE; WPREDEFINE makes it a chain's list again.
 * 0 / 436. */
BRAMBLE_API int WPSETROWS(int list, int32_t count, WPITEMKIND item_kind);
/* Stores all four callbacks (each may be NULL). 0 / 436. */
BRAMBLE_API int WPSETFUNC(int list, WPCURRENTFUNC on_current, WPLEAVEFUNC on_leave,
                          WPKEYFILTER key_filter, WPITEMTEXT item_text);
/* Row texts (the chain's or item_text's) are UTF-8 when `utf8` is not 0, written as WPUTSTRU8
 * writes and cut and padded to the window width in characters; bytes of the display code
 * page otherwise (the default). Redraws nothing. 0 / 436. */
BRAMBLE_API int WPSETUTF8(int list, int utf8);
/* Runs the key loop: the index chosen with Enter, -1 after Esc or F10, or 436. */
BRAMBLE_API int WPACTIVE(int list);
/* Stores the first shown index and the cursor row where the pointers are not NULL. 0 / 436.
 * A list may hold more than 32767 items: positions beyond that come out as 32767 here, whole
 * from WPGETINFO32. */
BRAMBLE_API int WPGETINFO(int list, int16_t* top, int16_t* row);
BRAMBLE_API int WPGETINFO32(int list, int32_t* top, int32_t* row);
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

/* Forms: fields laid out in a caller's window, edited in place by WFORMGET. A form is named by
 * its place in the chain of forms, from 0; releasing one renumbers the forms defined after it
 * (release in the reverse order of definition). A field is named by its index in its form, from
 * 0. Positions are client columns and rows of the window. The form copies labels; the caller
 * keeps variables, text buffers and choice arrays alive until the form is released.
 * Codes: -1 no memory, -2 no such form, -3 no fields, -4 not shown, -5 no field can take the
 * cursor, -6 cancelled, -7 bad field arguments. */

/* Field flags */
#define WFORM_INVERT 0x01   /* enabled while the linked field is off instead of on */
#define WFORM_DISABLED 0x02 /* never takes the cursor; disables the fields linked to it */
#define WFORM_KEEP 0x04     /* accepted and kept, with no effect */
#define WFORM_CANCEL 0x08   /* push button: runs its action, then cancels the form */
#define WFORM_STAY 0x10     /* push button: runs its action, the form keeps running */
#define WFORM_UTF8 0x20     /* text field: the buffer holds UTF-8 (a file name under a UTF-8
                             * locale), shown and edited by characters; a typed character of
                             * the display code page is stored as its UTF-8. max_length still
                             * counts bytes. A byte that begins no valid character shows as
                             * U+FFFD and stays as it is unless erased. */

/* Result codes */
#define WFORM_ACCEPTED 0
#define WFORM_NO_MEMORY (-1)
#define WFORM_NO_FORM (-2)
#define WFORM_NO_FIELDS (-3)
#define WFORM_NOT_SHOWN (-4)
#define WFORM_NO_START (-5)
#define WFORM_CANCELLED (-6)
#define WFORM_BAD_FIELD (-7)

/* The cursor enters or leaves the field with that index. */
typedef void (*WFORMFIELDFUNC)(int field);
/* Sees every key first; returns the key to act on (low 16 bits 0: handled, read the next).
 * Setting *reload to 1 makes a text field show its text again from the start. */
typedef int32_t (*WFORMKEYFILTER)(int field, int32_t key, int* reload);
/* A push button's action. */
typedef void (*WFORMACTION)(void);
/* Checks a text when the cursor leaves its field: 0 accepts, n rejects and puts the cursor on
 * character n - 1. */
typedef int (*WFORMVALIDATE)(const char* text);

/* New empty form over `window`: its number, or -1. */
BRAMBLE_API int WFORMDEFINE(int window);
/* Text field: label, then `width` columns showing text (a buffer of max_length + 1 bytes, its
 * text at most max_length long). choices (NULL-terminated, each at most max_length long; NULL
 * for a free text) limits the text to one of them, picked with Up and Down. link: index of an
 * earlier field that enables this one, -1 none. The field's index, -2, -7 or -1. */
BRAMBLE_API int WFORMSTRING(int form, int x, int y, const char* label, char* text,
                            const char* const* choices, int max_length, int width,
                            WFORMVALIDATE validate, int link, int flags);
/* Check box "[x] label" and radio button "(*) label" over a 0/1 variable. Consecutive radio
 * buttons form a group with exactly one set. The field's index, -2, -7 or -1. */
BRAMBLE_API int WFORMCHECK(int form, int x, int y, const char* label, uint16_t* value, int link,
                           int flags);
BRAMBLE_API int WFORMRADIO(int form, int x, int y, const char* label, uint16_t* value, int link,
                           int flags);
/* Number 0..max (low 16 bits, unsigned), shown zero-padded to the digits of max; Up, Down,
 * PgUp, PgDn and Space change it. The field's index, -2, -7 or -1. */
BRAMBLE_API int WFORMNUMBER(int form, int x, int y, const char* label, uint16_t* value, int max,
                            int link, int flags);
/* Push button showing its label (brackets included by the caller); *state is 1 on the button
 * last chosen in its group, so after a run it names the button Enter was pressed on. action
 * (may be NULL) runs on Enter. The field's index, -2, -7 or -1. */
BRAMBLE_API int WFORMBUTTON(int form, int x, int y, const char* label, uint16_t* state,
                            WFORMACTION action, int link, int flags);
/* Stores the callbacks (each may be NULL): 0 / -2. */
BRAMBLE_API int WFORMSETFUNC(int form, WFORMFIELDFUNC on_enter, WFORMFIELDFUNC on_leave,
                             WFORMKEYFILTER key_filter);
/* Settles the radio groups and draws every field (also to repaint after a callback changed the
 * variables): 0 / -2. */
BRAMBLE_API int WFORMSHOW(int form);
/* Blanks every field: 0, -2 or -4 (not shown). */
BRAMBLE_API int WFORMHIDE(int form);
/* Blanks the form unless leave_shown, then frees it (not its window): 0 / -2. */
BRAMBLE_API int WFORMRELEASE(int form, int leave_shown);
/* Runs the form: Tab, Shift+Tab, the arrows, Home/End and Ctrl+Home/End move between fields,
 * Enter accepts (0), Esc cancels (-6) with every variable and buffer put back. -2, -3 or -5
 * before anything is drawn. */
BRAMBLE_API int WFORMGET(int form);

/* end of forms */



/* ===================================================================== */
/* Text editor                                                            */
/* ===================================================================== */

/* WEDITTEXT edits a zero-terminated text of lines ending in CR LF inside a window, the window
 * a viewport over it. The caller fills the record and reads it afterwards; all state is in it,
 * so a second call continues where the first stopped. cut_text is malloc'ed by the editor
 * and freed by the caller. */
typedef struct WEDITOR {
  int window;
  char *text;                          /* the text, zero-terminated */
  uint32_t size;                       /* bytes in the buffer; the text stays below it */
  int (*key_filter)(int key);          /* sees every key first; 0: handled */
  void (*before_key)(struct WEDITOR *editor); /* called before each key is read */
  uint16_t column;                     /* display column of the cursor, tabs expanded */
  uint16_t line;                       /* line of the cursor */
  uint16_t x;                          /* cursor column in the window */
  uint16_t y;                          /* cursor row in the window */
  uint16_t tab_width;                  /* distance between tab stops, at least 1 */
  uint16_t modified;                   /* set to 1 by every change, never cleared */
  uint8_t insert;                      /* 1 insert, 0 overwrite */
  uint16_t cut_kind;                   /* 0 line, 3 rest of line, 4 word before, 5 word after */
  char *cut_text;                      /* the last piece cut, or NULL */
} WEDITOR;

/* Edits until Esc: 0. -1 without doing anything for a record it cannot use (no text, size 0,
 * no terminator within size, x above column, y above line, tab_width below 1, a window of
 * no rows or columns or wider than 255). */
BRAMBLE_API int WEDITTEXT(WEDITOR *editor);

/* end of text editor */



#ifdef __cplusplus
}
#endif

#endif /* BRAMBLE_H */
