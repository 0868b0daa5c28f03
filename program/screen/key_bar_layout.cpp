// Where the key bar puts its ten keys.
#include "screen/key_bar_layout.h"

#include <algorithm>

namespace satchel {

namespace {

constexpr int kLabelLength = 6;
// Ten numbers (the last of two digits) and ten whole labels, with no blank between keys.
constexpr int kPackedWidth = 11 + 10 * kLabelLength;
// The blanks a bar too narrow for one after every key has go first after the keys whose
// labels fill all six places (Delete on F8, Unpack on F4), then spread over the others.
constexpr int kGapOrder[9] = {7, 3, 1, 5, 0, 2, 4, 6, 8};

// Every label whole, from kPackedWidth up to 79 columns.
std::array<KeySlot, 10> packed_layout(int width) {
  std::array<bool, 9> gap_after{};
  for (int i = 0; i < std::min(width - kPackedWidth, 9); ++i) gap_after[kGapOrder[i]] = true;
  std::array<KeySlot, 10> slots;
  int column = 0;
  for (int i = 0; i < 10; ++i) {
    KeySlot& slot = slots[static_cast<std::size_t>(i)];
    slot.number_column = column;
    slot.label_column = column + (i == 9 ? 2 : 1);
    slot.label_width = kLabelLength;
    column = slot.label_column + kLabelLength + (i < 9 && gap_after[i] ? 1 : 0);
  }
  return slots;
}

}  // namespace

std::array<KeySlot, 10> key_bar_layout(int width) {
  width = std::max(width, 0);
  // Narrower than 80 columns, where spreading the keys would cut labels that still fit.
  if (width >= kPackedWidth && width < 80) return packed_layout(width);
  std::array<KeySlot, 10> slots;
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
