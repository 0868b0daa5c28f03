// The drive dialog: a vertical menu of the roots this system offers.
#pragma once

namespace satchel {

// Shows the roots, each with a hot key, the one holding the shown directory preselected, and
// changes to the one chosen (a root that cannot be entered rings the bell and the user
// chooses again). The chosen root's number (1 = the first), 0 when there is only one root
// (nothing is shown), or a negative value when cancelled (the directory stays as it was).
int choose_drive();

}  // namespace satchel
