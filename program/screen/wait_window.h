// The "Please wait ..." window shown while a list is sorted.
#pragma once

namespace satchel {

// On: a centred window of 35 columns and 7 rows with "Please wait ..." on its third row.
// Off: the window goes.
void show_wait(bool on);

}  // namespace satchel
