// Shows a form with one field of each kind for the terminal tests, runs it and reports the
// result and every value on the last two rows. Keys after a run: r runs the form again, q ends.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bramble.h"

namespace {

const char kDouble[] = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

char name[31] = "Sysop";
char password[9] = "";
std::uint16_t use_password = 0;
std::uint16_t kind[3] = {0, 0, 0};
std::uint16_t zone = 2;
char mode[7] = "Crash";
const char* const kModes[] = {"Normal", "Crash", "Hold", nullptr};
std::uint16_t ok = 0;
std::uint16_t cancel = 0;

void report(int status, int result) {
  int chosen = 0;
  for (int i = 0; i < 3; ++i) {
    if (kind[i]) chosen = i + 1;
  }
  WCLEAR(status);
  WPRINTF(status, "Result %d kind=%d zone=%u mode=[%s] ok=%u cancel=%u", result, chosen, zone, mode,
          ok, cancel);
  WPRINTS(status, 0, 1, "");
  WPRINTF(status, "name=[%s] password=[%s] use=%u", name, password, use_password);
}

}  // namespace

int main() {
  MTERMSTART();
  WINIT(0);
  WENABLECURSOR();
  // Labels white on blue, the chosen button white on green, disabled fields dark grey, values
  // black on grey.
  unsigned char scheme[17];
  std::memset(scheme, 0x1F, sizeof scheme);
  scheme[1] = 0x2F;
  scheme[7] = 0x18;
  scheme[9] = 0x70;
  WSETSCHEME(5, scheme);
  unsigned char plain[17];
  std::memset(plain, 0x07, sizeof plain);
  WSETSCHEME(6, plain);

  const int rows = WSCRMAXY();
  const int cols = WSCRMAXX();
  int window = WDEFINE(10, 3, 69, 15, 5, 0, kDouble, " Form ");
  int status = WDEFINE(0, rows - 2, cols - 1, rows - 1, 6, 0x03, nullptr, nullptr);
  WSHOW(status);
  WACTIVE(window);

  int form = WFORMDEFINE(window);
  WFORMSTRING(form, 2, 1, "Name:     ", name, nullptr, 30, 20, nullptr, -1, 0);
  int use = WFORMCHECK(form, 2, 3, "Use password", &use_password, -1, 0);
  WFORMSTRING(form, 2, 4, "Password: ", password, nullptr, 8, 10, nullptr, use, 0);
  WFORMRADIO(form, 2, 6, "Netmail", &kind[0], -1, 0);
  WFORMRADIO(form, 2, 7, "Echomail", &kind[1], -1, 0);
  WFORMRADIO(form, 2, 8, "Local", &kind[2], -1, 0);
  WFORMNUMBER(form, 30, 6, "Zone: ", &zone, 32767, -1, 0);
  WFORMSTRING(form, 30, 7, "Mode: ", mode, kModes, 6, 6, nullptr, -1, 0);
  WFORMBUTTON(form, 14, 10, "[ Ok ]", &ok, nullptr, -1, 0);
  WFORMBUTTON(form, 24, 10, "[ Cancel ]", &cancel, nullptr, -1, WFORM_CANCEL);

  for (;;) {
    WCLEAR(status);
    WPRINTS(status, 0, 0, "Editing");
    report(status, WFORMGET(form));
    for (;;) {
      std::uint32_t key = MGETKEY(0) & 0xFFFF;
      if (key == 'q') {
        WFORMRELEASE(form, 0);
        WRESTORE(0);
        return 0;
      }
      if (key == 'r') break;
    }
  }
}
