// Which display and keyboard services the window system uses.
#include "window/services.h"

#include "window/memory_display.h"

namespace bramble {
namespace {
Display* current_display = nullptr;
Keyboard* current_keyboard = nullptr;
}  // namespace

void set_services(Display* d, Keyboard* k) {
  current_display = d;
  current_keyboard = k;
}

Display* display_in_use() {
  return current_display;
}

bool take_display() {
  if (!current_display) current_display = terminal_display();
  return current_display != nullptr;
}

Display& display() {
  if (take_display()) return *current_display;
  // No terminal: what is drawn goes nowhere.
  static MemoryDisplay* detached = [] {
    auto* d = new MemoryDisplay;
    d->set_process_type(4);
    return d;
  }();
  return *detached;
}

Keyboard& keyboard() {
  if (!current_keyboard) current_keyboard = terminal_keyboard();
  return *current_keyboard;
}
}  // namespace bramble
