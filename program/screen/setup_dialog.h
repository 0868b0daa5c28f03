// The setup dialog (F9): edits a working copy of the settings and makes it live on acceptance.
#pragma once

namespace satchel {

// Runs the dialog; 0. Enter or F10 makes the edits live (the [charsets] rules of its Charsets
// list too), Shift-F9 also writes them to the configuration file (and changed rules to
// satchel.conf), Esc drops them, Alt-X accepts and asks the program to quit.
int run_setup();

}  // namespace satchel
