// The message list: the header panel of the open packet, one row per message, the subject
// line, the quick view and the key filter that carries every command on messages.
#pragma once
#include <cstdint>
#include <string>

namespace satchel {

// Shows the loaded messages of the file at `path` and runs the list until it is closed;
// closes the message file and returns 27 (8 when the list could not be built).
int run_message_list(const std::string& path);

// The pick list's callbacks.
const char* list_row_text(int index);
void list_on_current(int index);
std::int32_t list_key_filter(std::int32_t key);

// The header-changed marker on the header panel and the state of the F2 label.
void show_header_changed();
// The header panel from the loaded packet header (blank for stored messages), with the
// damaged and read-only markers.
void fill_header_panel();

// The text of row `index` for columns of the given widths (no trailing cut).
std::string list_row(int index, int name_width, int third_width, int number_width = 5);

// Takes the list's messages again after some were removed, and redraws it.
void rebuild_message_list();

// Forgets the screen state of the list: its windows are cleared and the count set to 0.
void clear_list_screen();
// Forgets the open file: flags, loaded messages and the file-order index, and clears the list
// screen.
void reset_file_state();

}  // namespace satchel
