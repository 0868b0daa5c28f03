// Where the key bar puts its ten keys.
#include "screen/key_bar_layout.h"

#include <algorithm>

namespace satchel {

namespace {

constexpr int kLabelLength = 6;

}  // namespace

std::array<KeySlot, 10> key_bar_layout(int width) {
  std::array<KeySlot, 10> slots;
  width = std::max(width, 0);
  for (int i = 0; i < 10; ++i) {
    KeySlot& slot = slots[static_cast<std::size_t>(i)];
    slot.number_column = i * width / 10;
    slot.label_column = slot.number_column + (i == 9 ? 2 : 1);
    // The last label runs to the edge; the others leave a blank before the next number.
    const int end = i == 9 ? width : (i + 1) * width / 10 - 1;
    slot.label_width = std::clamp(end - slot.label_column, 0, kLabelLength);
  }
  return slots;
}

}  // namespace satchel
