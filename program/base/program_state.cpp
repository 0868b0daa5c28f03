// The one instance of the program-wide state.
#include "base/program_state.h"

namespace satchel {

ProgramState& program_state() {
  static ProgramState state;
  return state;
}

}  // namespace satchel
