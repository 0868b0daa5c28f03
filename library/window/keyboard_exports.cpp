// C exports of the keyboard: key codes, the key queue, taking the terminal.
#include <cstdarg>

#include "bramble.h"
#include "window/key_queue.h"
#include "window/terminal_start.h"

extern "C" {

BRAMBLE_API uint32_t MGETKEY(unsigned int flags, ...) {
  std::uint8_t* raw = nullptr;
  if (flags & bramble::kKeyRawRecord) {
    va_list args;
    va_start(args, flags);
    raw = static_cast<std::uint8_t*>(va_arg(args, void*));
    va_end(args);
  }
  return bramble::get_key(flags, raw);
}

BRAMBLE_API int MPUTKEY(uint32_t key) {
  return bramble::put_key(key);
}

BRAMBLE_API int MFREEKEY(void) {
  return bramble::free_keys();
}

BRAMBLE_API int MTERMSTART(void) {
  return bramble::start_terminal() ? 0 : W_NO_TERMINAL;
}

BRAMBLE_API const char* MTERMERROR(void) {
  return bramble::terminal_error();
}

}  // extern "C"
