// File names as the user sees and types them.
//
// Under a UTF-8 locale the system's names are UTF-8: they are shown as their characters, and
// the path fields of dialogs hold UTF-8, so what is typed there is the name the file system
// gets and a path put into a field keeps its bytes. A name that is not valid UTF-8, and every
// name under another locale, is shown byte by byte as characters of the display code page:
// it always shows safely, and its bytes stay the ones that open it.
#pragma once
#include <string>
#include <string_view>

namespace satchel {

// Whether names are UTF-8 for this run (from the locale, set at start-up).
bool file_names_utf8();
void set_file_names_utf8(bool utf8);
// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) uses UTF-8.
bool locale_is_utf8();

// A name or path, or a text holding some, as UTF-8 for the screen.
std::string shown_name(std::string_view name);
// Characters the screen takes for `name`.
std::size_t shown_name_length(std::string_view name);

// The flags a text field holding a path is defined with.
int path_field_flags();

}  // namespace satchel
