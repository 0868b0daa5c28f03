// Draws a few framed, shadowed windows with the window system and reports every key code it
// reads, for the terminal tests. Keys: q ends; c, u and h show the cursor as a block, as an
// underline, or hide it; b rings the bell; r changes one row; s scrolls the text window;
// w shows the process type; o hands the screen back and reads one line as an outside
// program would, then brings the windows back.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bramble.h"

namespace {

const char kDouble[] = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
const char kSingle[] = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";

void scheme(int slot, unsigned char attr) {
  unsigned char entries[17];
  std::memset(entries, attr, sizeof entries);
  WSETSCHEME(slot, entries);
}

}  // namespace

int main() {
  if (MTERMSTART() != 0) {
    std::fprintf(stderr, "terminal_probe: %s\n", MTERMERROR());
    return 1;
  }
  WINIT(0);
  WENABLECURSOR();
  scheme(1, 0x1E);  // bright yellow on blue
  scheme(2, 0xCF);  // bright white on bright red
  scheme(3, 0x70);  // black on grey
  scheme(4, 0x07);  // grey on black
  int rows = WSCRMAXY();
  int cols = WSCRMAXX();

  constexpr int kShadow = 0x80, kNoScroll = 0x01, kNoCursor = 0x02;
  int probe = WDEFINE(4, 2, 40, 8, 1, kShadow | kNoCursor, kDouble, " Probe ");
  WACTIVE(probe);
  WPRINTS(probe, 1, 1, "Bright yellow on blue");

  int alert = WDEFINE(30, 10, 70, 15, 2, kShadow | kNoCursor, kSingle, " Alert ");
  WACTIVE(alert);
  // Every byte as a glyph: none of them may drive the terminal.
  WSETXY(alert, 1, 1);
  WPUTSTR(alert, "Raw: <\x01\x1B\x9B\x07\x0D\x0A\x08\x7F");
  WPUTCH(alert, 0);
  WPUTSTR(alert, "> end");
  WSETXY(alert, 1, 2);
  WPUTSTR(alert, "\x1B[2J\x1B]0;x\x07 after");

  char high[40] = "High: ";
  for (int c = 0x80; c < 0xA0; ++c) high[6 + c - 0x80] = static_cast<char>(c);
  int table = WDEFINE(4, 17, cols - 1, 17, 4, kNoScroll | kNoCursor, nullptr, nullptr);
  WACTIVE(table);
  WPUTSTR(table, high);

  int edit = WDEFINE(10, 20, 29, 20, 4, kNoScroll, nullptr, nullptr);
  int info = WDEFINE(0, rows - 2, cols - 1, rows - 2, 4, kNoScroll | kNoCursor, nullptr, nullptr);
  int status = WDEFINE(0, rows - 1, cols - 1, rows - 1, 3, kNoScroll | kNoCursor, nullptr, nullptr);
  WSHOW(edit);
  WSHOW(info);
  WSHOW(status);
  WPRINTS(status, 0, 0, "Ready");

  int count = 0;
  int scrolled = 0;
  for (;;) {
    std::uint32_t key = MGETKEY(0);
    if ((key & 0xFFFF) == 0) continue;
    WCLEAR(status);
    WPRINTF(status, "#%d %04X %08X", ++count, key & 0xFFFF, key);
    switch (key & 0xFFFF) {
      case 'q':
        WRESTORE(0);
        return 0;
      case 'c':
      case 'u':
        WACTIVE(edit);
        WSETCURSOR(edit, (key & 0xFF) == 'c' ? 0 : 6, 7);
        WSHOWCURSOR(edit);
        break;
      case 'h':
        WHIDECURSOR(edit);
        break;
      case 'b':
        WPUT(status, 7);
        break;
      case 'r':
        WPRINTS(probe, 1, 1, "Changed row          ");
        break;
      case 's':
        WSETXY(alert, 0, 3);
        WPRINTF(alert, "\n scrolled %d", ++scrolled);
        break;
      case 'w':
        WCLEAR(info);
        WPRINTF(info, "type %d", WGETSESTYPE());
        break;
      case 'o': {
        WHIDEWINIMAGE(1, 0);
        std::printf("outside> ");
        std::fflush(stdout);
        char line[128];
        if (std::fgets(line, sizeof line, stdin)) std::printf("got %s", line);
        std::fflush(stdout);
        WSHOWWINIMAGE();
        break;
      }
      default:
        break;
    }
  }
}
