// The form dialogs of Copy and Move: the target path with its kind, and the header of a new
// packet.
#include "operations/target_dialog.h"

#include <bramble.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/file_names.h"
#include "operations/save_dialogs.h"
#include "operations/target_paths.h"
#include "screen/main_screen.h"

namespace satchel {

namespace {

// Longest address text the header dialog takes: zone:net/node.point@domain is at most 39.
constexpr int kAddressTextMax = 39;
constexpr int kAddressFieldWidth = 32;
constexpr int kPasswordMax = 8;

// The kind the target dialog's button set; -1 while none was pressed (Enter in the path).
int pressed_kind = -1;

void press_packet() {
  pressed_kind = kTargetPacket;
}
void press_stored() {
  pressed_kind = kTargetStored;
}
void press_text() {
  pressed_kind = kTargetText;
}

// The header dialog's state while it runs: the texts the fields edit and the addresses they
// stand for (the last valid ones).
struct HeaderEdit {
  int form = -1;
  char orig_text[64] = {};
  char dest_text[64] = {};
  char password[kPasswordMax + 1] = {};
  FidoAddress orig{};
  FidoAddress dest{};
};
HeaderEdit header_edit;

// An address field was left: its text becomes the address when it parses (the stored address
// fills in what the text leaves out), and the field shows the stored address either way.
void address_left(int field) {
  if (field != 0 && field != 1) return;
  char* text = field == 0 ? header_edit.orig_text : header_edit.dest_text;
  FidoAddress& stored = field == 0 ? header_edit.orig : header_edit.dest;
  FidoAddress parsed{};
  if (FIDOSTR2ADDR(text, &parsed, &stored) == 1) stored = parsed;
  FIDOADDR2STR(&stored, text);
  WFORMSHOW(header_edit.form);
}

}  // namespace

int run_target_dialog(const std::string& title, const std::string& prompt, std::string& path) {
  const ScreenWindow& window = main_screen().save;
  const int w = window.handle;
  show_key_bar(dialog_keys);
  WSETCURCOLOR(w, 4);
  WCLEAR(w);
  WSETTITLE(w, title.c_str());
  WHLINE(w, 0, 2, -1, 0);
  const int inner = window.width - 2;
  char line[256];
  std::snprintf(line, sizeof line, "%-*.*s", inner, inner, prompt.c_str());
  WPRINTS(w, 1, 0, line);

  char text[kMaxTargetPath + 1] = {};
  std::strncpy(text, path.c_str(), kMaxTargetPath);
  std::uint16_t states[4] = {};
  const int form = WFORMDEFINE(w);
  WFORMSTRING(form, 1, 1, "", text, nullptr, static_cast<int>(kMaxTargetPath), inner, nullptr, -1,
              path_field_flags());
  WFORMBUTTON(form, 16, 3, "[ Pkt ]", &states[0], press_packet, -1, 0);
  WFORMBUTTON(form, 25, 3, "[ Msg ]", &states[1], press_stored, -1, 0);
  WFORMBUTTON(form, 34, 3, "[ Text ]", &states[2], press_text, -1, 0);
  WFORMBUTTON(form, 44, 3, "[ Cancel ]", &states[3], nullptr, -1, WFORM_CANCEL);
  WACTIVE(w);
  WFORMSHOW(form);
  pressed_kind = -1;
  const int result = WFORMGET(form);
  WFORMRELEASE(form, 0);
  WDEACTIVE(w);
  if (result < 0) return result;

  std::string chosen = text;
  const int kind = pressed_kind < 0 ? kTargetPacket : pressed_kind;
  // Enter in the path keeps it as typed; a kind button adds its extension to a bare name.
  if (pressed_kind >= 0 && !add_kind_extension(chosen, kind)) return WFORM_CANCELLED;
  path = chosen;
  return kind;
}

int run_header_dialog(NewPacketSettings& settings) {
  show_key_bar(dialog_keys);
  const int cx = WSCRMAXX() / 2;
  const int cy = WSCRMAXY() / 2;
  static const char kFrame[] = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";
  const int window = WDEFINE(cx - 23, cy - 4, cx + 22, cy + 3, 10, 0x83, kFrame, " Header ");
  if (window == 0) return WFORM_CANCELLED;
  keep_centred(window);

  header_edit = HeaderEdit{};
  header_edit.orig = settings.orig;
  header_edit.dest = settings.dest;
  FIDOADDR2STR(&header_edit.orig, header_edit.orig_text);
  FIDOADDR2STR(&header_edit.dest, header_edit.dest_text);
  std::strncpy(header_edit.password, settings.password.c_str(), kPasswordMax);
  std::uint16_t ok = 0;
  std::uint16_t cancel = 0;
  const int form = WFORMDEFINE(window);
  header_edit.form = form;
  WFORMSTRING(form, 1, 1, "From    : ", header_edit.orig_text, nullptr, kAddressTextMax,
              kAddressFieldWidth, nullptr, -1, 0);
  WFORMSTRING(form, 1, 2, "To      : ", header_edit.dest_text, nullptr, kAddressTextMax,
              kAddressFieldWidth, nullptr, -1, 0);
  WFORMSTRING(form, 1, 3, "Password: ", header_edit.password, nullptr, kPasswordMax, kPasswordMax,
              nullptr, -1, 0);
  WFORMBUTTON(form, 14, 5, "[ Ok ]", &ok, nullptr, -1, 0);
  WFORMBUTTON(form, 22, 5, "[ Cancel ]", &cancel, nullptr, -1, WFORM_CANCEL);
  WFORMSETFUNC(form, nullptr, address_left, nullptr);
  WACTIVE(window);
  WFORMSHOW(form);
  const int result = WFORMGET(form);
  if (result == WFORM_ACCEPTED) {
    // Enter in an address field accepts without leaving it: that text counts too.
    address_left(0);
    address_left(1);
    settings.orig = header_edit.orig;
    settings.dest = header_edit.dest;
    settings.password = header_edit.password;
  }
  WFORMRELEASE(form, 0);
  WRELEASE(window);
  header_edit.form = -1;
  return result;
}

}  // namespace satchel
