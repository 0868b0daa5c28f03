// The packet header editor on the list's header panel.
#include "browser/header_editor.h"

#include <bramble.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/program_state.h"
#include "base/shorten_path.h"
#include "base/user_prompts.h"
#include "browser/message_list.h"
#include "model/message.h"
#include "model/packet_header.h"
#include "screen/help_viewer.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"
#include "screen/open_screens.h"

namespace satchel {

namespace {

constexpr int kAddressTextMax = 39;
constexpr int kAddressFieldWidth = 32;
constexpr int kDateTextMax = 21;
constexpr int kPasswordMax = 8;

// The working state, kept for the run: the texts the fields edit and the addresses they
// stand for (the last valid ones).
struct HeaderWork {
  int form = -1;
  FidoAddress orig{};
  FidoAddress dest{};
  char orig_text[kAddressTextMax + 1] = {};
  char dest_text[kAddressTextMax + 1] = {};
  char date_text[kDateTextMax + 1] = {};
  char password[kPasswordMax + 1] = {};
  // The terminal changed size: the fields stand in the old columns, so the form ends (its
  // texts kept) and starts again in the new ones, the cursor in the same field.
  bool relaid = false;
  int relaid_field = 0;
  std::uint32_t relaid_key = 0;  // a key that came after the new size instead of kRelaidKey
};
HeaderWork work;

// Pushed after a new size so that the running form learns of it at once.
constexpr std::uint32_t kRelaidKey = 0xFF00;
constexpr int kPasswordField = 3;

// `text` cut to `max` characters into a buffer of max + 1 bytes.
void copy_cut(const std::string& text, char* buffer, int max) {
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(max));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

void address_to_text(const FidoAddress& address, char* text) {
  char buffer[64];
  copy_cut(FIDOADDR2STR(&address, buffer), text, kAddressTextMax);
}

// An address field was left: its text becomes the working address only when it parses (the
// working address fills in what the text leaves out); the field shows the working address
// either way, so an invalid text springs back.
void address_left(int field) {
  if (field != 0 && field != 1) return;
  char* text = field == 0 ? work.orig_text : work.dest_text;
  FidoAddress& address = field == 0 ? work.orig : work.dest;
  FidoAddress parsed{};
  if (FIDOSTR2ADDR(text, &parsed, &address) == 1) address = parsed;
  address_to_text(address, text);
  WFORMSHOW(work.form);
}

std::int32_t editor_key_filter(int field, std::int32_t key, int*) {
  if (work.relaid) {
    // The pushed key, or (when a box meanwhile read it) the key typed after it.
    work.relaid_field = field;
    if (MKEY_LOW(static_cast<std::uint32_t>(key)) != kRelaidKey)
      work.relaid_key = static_cast<std::uint32_t>(key);
    return MKEY_ENTER;
  }
  if (MKEY_LOW(static_cast<std::uint32_t>(key)) == kRelaidKey) return MKEY_NONE;
  switch (MKEY_LOW(static_cast<std::uint32_t>(key))) {
    case MKEY_F1:
      show_help("EditPktHeader");
      show_key_bar(header_editor_keys);
      return key;
    case MKEY_F2:
    case MKEY_F10:
      return MKEY_ENTER;
    case MKEY_ALT_X:
    case MKEY_CTRL('X'):  // the same without Alt; letters are the fields' own
      program_state().quit_requested = true;
      return MKEY_ENTER;
    default:
      return key;
  }
}

}  // namespace

bool apply_header_edit(PacketHeader& h, const FidoAddress& orig, const FidoAddress& dest,
                       const std::string& password) {
  using namespace packet_field;
  const FidoAddress old_orig = packet_orig_address(h);
  const FidoAddress old_dest = packet_dest_address(h);
  const std::string new_password = password.substr(0, kPasswordSize);
  const bool changed = FIDOCMPADDR(&orig, &old_orig) != 0 || FIDOCMPADDR(&dest, &old_dest) != 0 ||
                       packet_password(h) != new_password;
  // Every address field is written, so a point in the old form (net 0xFFFF, the real net in
  // the auxiliary field) ends up with its real net in place and the auxiliary net 0.
  h.set_word(kOrigZoneCopy, orig.zone);
  h.set_word(kOrigZone, orig.zone);
  h.set_word(kOrigNet, orig.net);
  h.set_word(kOrigNode, orig.node);
  h.set_word(kOrigPoint, orig.point);
  h.set_word(kDestZoneCopy, dest.zone);
  h.set_word(kDestZone, dest.zone);
  h.set_word(kDestNet, dest.net);
  h.set_word(kDestNode, dest.node);
  h.set_word(kDestPoint, dest.point);
  h.set_word(kAuxNet, 0);
  std::memset(h.bytes.data() + kPassword, 0, kPasswordSize);
  std::memcpy(h.bytes.data() + kPassword, new_password.data(), new_password.size());
  return changed;
}

int edit_packet_header() {
  // A damaged packet's header is never written (write_packet_header refuses): say so before
  // the edit, not after it.
  if (collection().packet_damaged) {
    show_error("Packet '%s' is damaged.\nPKT header can't be changed.",
               shorten_path(collection().path, 50).c_str());
    return 1;
  }
  const MainScreen& screen = main_screen();
  PacketHeader& header = collection().header;
  if (list_state().list_id != 0) WPSHOW(list_state().list_id, 1, 0, -1, -1);
  show_key_bar(header_editor_keys);

  work.orig = packet_orig_address(header);
  work.dest = packet_dest_address(header);
  address_to_text(work.orig, work.orig_text);
  address_to_text(work.dest, work.dest_text);
  copy_cut(packet_date_text(header), work.date_text, kDateTextMax);
  copy_cut(packet_password(header), work.password, kPasswordMax);

  const int panel = screen.list_header.handle;
  int result = 0;
  work.relaid = false;
  for (;;) {
    // The fields stand where the panel shows the values (the date column moves with the
    // width).
    const int right = std::min(screen.list_header.width - 32, 64) + 11;
    work.form = WFORMDEFINE(panel);
    WFORMSTRING(work.form, 13, 0, "", work.orig_text, nullptr, kAddressTextMax,
                kAddressFieldWidth, nullptr, -1, 0);
    WFORMSTRING(work.form, 13, 1, "", work.dest_text, nullptr, kAddressTextMax,
                kAddressFieldWidth, nullptr, -1, 0);
    WFORMSTRING(work.form, right, 0, "", work.date_text, nullptr, kDateTextMax, kDateTextMax,
                nullptr, -1, WFORM_DISABLED);
    WFORMSTRING(work.form, right, 1, "", work.password, nullptr, kPasswordMax, kPasswordMax,
                nullptr, -1, 0);
    WFORMSETFUNC(work.form, nullptr, address_left, editor_key_filter);
    WFORMSHOW(work.form);
    if (work.relaid) {
      // Back to the field the cursor was in (the date field takes no cursor), at the end of
      // its text, then the key that came meanwhile.
      const int tabs = work.relaid_field == kPasswordField ? 2 : work.relaid_field;
      for (int i = 0; i < tabs; ++i) MPUTKEY(MKEY_TAB);
      MPUTKEY(MKEY_END);
      if (work.relaid_key != 0) MPUTKEY(work.relaid_key);
      work.relaid = false;
      work.relaid_key = 0;
    }
    {
      // After a new size the panel shows the values in the new columns; the form starts
      // again there.
      OpenScreen open([] {
        work.relaid = true;
        MPUTKEY(kRelaidKey);
      });
      result = WFORMGET(work.form);
    }
    if (!work.relaid) break;
    // Ending, the form drew its fields in the old columns: the panel is written again.
    WFORMRELEASE(work.form, 1);
    work.form = -1;
    clear_list_header();
    fill_header_panel();
    show_header_changed();
  }
  if (result == WFORM_ACCEPTED) {
    // Enter in an address field accepts without leaving it: that text counts too.
    address_left(0);
    address_left(1);
  }
  WFORMRELEASE(work.form, 0);
  work.form = -1;
  WHIDECURSOR(panel);

  if (result == WFORM_ACCEPTED && apply_header_edit(header, work.orig, work.dest, work.password)) {
    collection().header_changed = true;
    collection().file_modified = true;
  }
  fill_header_panel();
  show_header_changed();
  return result;
}

}  // namespace satchel
