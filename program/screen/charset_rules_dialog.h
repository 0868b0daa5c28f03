// The list of [charsets] rules the setup dialog opens: see, add, change and remove the rules
// that name the set of mail without a CHRS line.
#pragma once
#include <vector>

#include "model/undeclared_charset.h"

namespace satchel {

// Edits `rules` in place: Enter changes the highlighted rule (on the last row, "<new rule>",
// adds one at the end), Ins adds a rule before the highlighted one, Del removes it, Esc or
// F10 closes the list.
void edit_charset_rules(std::vector<CharsetRule>& rules);

}  // namespace satchel
