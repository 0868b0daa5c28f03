// The attribute dialog of the viewer.
#include "browser/attribute_editor.h"

#include <bramble.h>

#include "browser/key_codes.h"
#include "browser/list_state.h"
#include "browser/message_viewer.h"
#include "model/attribute_write.h"
#include "startup/main_screen.h"
#include "startup/program_state.h"

namespace satchel {

namespace {

// "┌─╖║╝═╘│" in code page 437.
const char kFrame[] = "\xDA\xC4\xB7\xBA\xBC\xCD\xD4\xB3";

struct AttributeLine {
  std::uint16_t key;  // Alt+letter
  int bit;            // -1: clears the whole word
  const char* text;
};

// The dialog's lines, top to bottom. Bit 10 has no line and no key.
const AttributeLine kLines[] = {
    {0x1900, 0, "Private             <Alt-P>"},  {0x2E00, 1, "Crash               <Alt-C>"},
    {0x1300, 2, "Received            <Alt-R>"},  {0x1F00, 3, "Sent                <Alt-S>"},
    {0x1E00, 4, "File Attach         <Alt-A>"},  {0x2400, 5, "Transit             <Alt-J>"},
    {0x1800, 6, "Orphan              <Alt-O>"},  {0x2500, 7, "Kill/Sent           <Alt-K>"},
    {0x1100, 8, "Local               <Alt-W>"},  {0x2300, 9, "Hold                <Alt-H>"},
    {0x2100, 11, "File Request        <Alt-F>"}, {0x3200, 12, "Return Rcpt Request <Alt-M>"},
    {0x3100, 13, "Return Rcpt         <Alt-N>"}, {0x1000, 14, "Audit Request       <Alt-Q>"},
    {0x1600, 15, "File Update Request <Alt-U>"}, {0x2C00, -1, "Zap all attribs     <Alt-Z>"},
};

bool ends_dialog(std::uint16_t key) {
  return key == keys::kEnter || key == keys::kKeypadEnter || key == keys::kF10 || key == keys::kEsc;
}

}  // namespace

std::uint16_t attribute_key(int bit) {
  for (const AttributeLine& line : kLines) {
    if (line.bit == bit) return line.key;
  }
  return 0;
}

std::uint16_t apply_attribute_key(std::uint16_t attributes, std::uint16_t key) {
  for (const AttributeLine& line : kLines) {
    if (line.key != key) continue;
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
  const std::uint16_t before = message->attributes;

  std::uint16_t key = 0;
  while (!ends_dialog(key)) {
    show_attributes();
    key = keys::low16(MGETKEY(0));
    message->attributes = apply_attribute_key(message->attributes, key);
  }
  WRELEASE(window);

  int result = 0;
  if (key == keys::kEsc) {
    message->attributes = before;
  } else if (message->attributes != before) {
    const int written = write_message_attributes(*message);
    if (written == 1) {
      message->attributes = before;  // refused: memory keeps what the file has
    } else {
      program_state().file_modified = true;
    }
    if (written == 110) result = written;
  }
  show_attributes();
  return result;
}

}  // namespace satchel
