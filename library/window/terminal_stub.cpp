// Stand-in until the terminal implementation lands: no terminal services.
#include "window/services.h"

namespace bramble {
Display* terminal_display() { return nullptr; }
Keyboard* terminal_keyboard() { return nullptr; }
}  // namespace bramble
