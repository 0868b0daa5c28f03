// The dialog of marking by criteria ("+" and "-" in the message list).
#pragma once

namespace satchel {

// Runs the criteria dialog titled " Select " and marks the qualifying messages: the form's
// result (0 when accepted).
int select_by_criteria();
// The same titled " Unselect ", unmarking them.
int unselect_by_criteria();

}  // namespace satchel
