// The attribute dialog of the viewer.
#include "browser/attribute_editor.h"

#include <bramble.h>

#include <cctype>

#include "base/program_state.h"
#include "browser/message_viewer.h"
#include "model/attribute_write.h"
#include "screen/list_state.h"
#include "screen/main_screen.h"
#include "screen/open_file.h"

namespace satchel {

namespace {

// "┌─╖║╝═╘│" in code page 437.
const char kFrame[] = "\xDA\xC4\xB7\xBA\xBC\xCD\xD4\xB3";

struct AttributeLine {
  std::uint16_t key;  // Alt+letter
  char letter;        // the same without Alt, in either case
  // Also the shift that makes the mask, so 0 is the lowest bit of the word.
  int bit;            // -1: clears the whole word
  const char* text;
};

// The dialog's lines, top to bottom. Bit 10 has no line and no key.
const AttributeLine kLines[] = {
    {MKEY_ALT_P, 'p', 0, "Private             <Alt-P>"},
    {MKEY_ALT_C, 'c', 1, "Crash               <Alt-C>"},
    {MKEY_ALT_R, 'r', 2, "Received            <Alt-R>"},
    {MKEY_ALT_S, 's', 3, "Sent                <Alt-S>"},
    {MKEY_ALT_A, 'a', 4, "File Attach         <Alt-A>"},
    {MKEY_ALT_J, 'j', 5, "Transit             <Alt-J>"},
    {MKEY_ALT_O, 'o', 6, "Orphan              <Alt-O>"},
    {MKEY_ALT_K, 'k', 7, "Kill/Sent           <Alt-K>"},
    {MKEY_ALT_W, 'w', 8, "Local               <Alt-W>"},
    {MKEY_ALT_H, 'h', 9, "Hold                <Alt-H>"},
    {MKEY_ALT_F, 'f', 11, "File Request        <Alt-F>"},
    {MKEY_ALT_M, 'm', 12, "Return Rcpt Request <Alt-M>"},
    {MKEY_ALT_N, 'n', 13, "Return Rcpt         <Alt-N>"},
    {MKEY_ALT_Q, 'q', 14, "Audit Request       <Alt-Q>"},
    {MKEY_ALT_U, 'u', 15, "File Update Request <Alt-U>"},
    {MKEY_ALT_Z, 'z', -1, "Zap all attribs     <Alt-Z>"},
};

// The loop in edit_attributes runs until one of these; of the four, Esc alone discards the
// changes.
bool ends_dialog(std::uint16_t key) {
  return key == MKEY_ENTER || key == MKEY_KEYPAD_ENTER || key == MKEY_F10 || key == MKEY_ESC;
}

}  // namespace

std::uint16_t attribute_key(int bit) {
  for (const AttributeLine& line : kLines) {
    if (line.bit == bit) return line.key;
  }
  return 0;
}

// The first matching line decides. From 0, 'f' gives 0x0800 (bit 11), and a second 'f' gives 0
// again.
std::uint16_t apply_attribute_key(std::uint16_t attributes, std::uint16_t key) {
  // The range test comes first because std::isalpha accepts only unsigned char values and EOF,
  // while key codes can be larger.
  const bool letter = key < 0x80 && std::isalpha(key);
  for (const AttributeLine& line : kLines) {
    if (line.key != key && !(letter && std::tolower(key) == line.letter)) continue;
    // Clears bit 10 too, which the toggles cannot reach.
    if (line.bit < 0) return 0;
    return static_cast<std::uint16_t>(attributes ^ (1u << line.bit));
  }
  return attributes;
}

int edit_attributes() {
  Message* message = list_state().current_message;
  if (message == nullptr) return 0;
  show_key_bar(dialog_keys);
  const int window = WDEFINE(0, 6, 32, 23, 12, 0x83, kFrame, " Attributes ");
  if (window == 0) return 0;
  for (int row = 0; row < static_cast<int>(sizeof kLines / sizeof kLines[0]); ++row)
    WPRINTS(window, 1, row, kLines[row].text);
  WACTIVE(window);
  // Edits go straight into the message, so this copy is what Esc and a refused write return to,
  // and what shows whether anything changed.
  const std::uint16_t before = message->attributes;

  std::uint16_t key = 0;
  while (!ends_dialog(key)) {
    show_attributes();
    key = MKEY_LOW(MGETKEY(0));
    // The closing key passes through here as well; a key that matches no line leaves the word
    // alone.
    message->attributes = apply_attribute_key(message->attributes, key);
  }
  WRELEASE(window);

  int result = 0;
  if (key == MKEY_ESC) {
    message->attributes = before;
  } else if (message->attributes != before) {
    // A flag toggled on and off again leaves the word equal to `before`, and nothing is written.
    const int written = write_message_attributes(collection(), *message);
    if (written == 1) {
      message->attributes = before;  // refused: memory keeps what the file has
    } else {
      collection().file_modified = true;
    }
    // Other codes stay inside: a refused write returns 0, just as Esc does.
    if (written == 110) result = written;
  }
  // Drawn once more because the word may have been put back since the loop last drew it.
  show_attributes();
  return result;
}

}  // namespace satchel
