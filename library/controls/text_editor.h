// The multi-line text editor behind WEDITTEXT.
#pragma once
#include "bramble.h"

namespace bramble {

// Checks the record, then edits until Esc: 0, or -1 for a record it cannot use.
int edit_text(WEDITOR& editor);

}  // namespace bramble
