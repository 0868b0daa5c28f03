// The attribute dialog of the viewer: toggling the flags of the current message's attribute
// word and writing a changed word into the file.
#pragma once
#include <cstdint>

namespace satchel {

// Alt+letter key code of each flag in the dialog, 0 for the bit that has no key.
std::uint16_t attribute_key(int bit);

// The word after `key` in the dialog: an Alt key of a flag, or its letter alone, toggles its
// bit, Alt-Z or z clears the word, any other key leaves it.
std::uint16_t apply_attribute_key(std::uint16_t attributes, std::uint16_t key);

// Runs the dialog for the current message. Enter, keypad Enter and F10 keep the changes and
// write a changed word (setting `file_modified`); Esc puts the old word back. 0, or the code
// of a stored message file that could not be opened.
int edit_attributes();

}  // namespace satchel
