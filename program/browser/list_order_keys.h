// The message list's keys that reorder and mark many messages at once.
#pragma once
#include <cstdint>

namespace satchel {

// Alt-S, "s", "S" (sort dialog, when sorting is enabled), "+" and "-" (select and unselect by
// criteria) and "*" (invert the marks), with at least 2 messages in the list; afterwards the
// key bar, the marked count and the current message are shown again. Always handled (0).
std::int32_t sort_and_mark_key(std::uint16_t key);

}  // namespace satchel
