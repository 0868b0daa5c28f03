// Where the key bar puts its ten keys on a row of a given width.
#pragma once
#include <array>

namespace satchel {

// One function key on the key bar: its number (1 to 10) at number_column, then room for a
// label of label_width characters (0 when there is none).
struct KeySlot {
  int number_column = 0;
  int label_column = 0;
  int label_width = 0;
};

// The ten keys spread over `width` columns: key n at (n - 1) * width / 10, each label as long
// as the room before the next number leaves (one blank before it), at most six characters.
// At 80 columns: numbers at 0, 8, ..., 72, labels at 1, 9, ..., 65 and 74, six wide. From 71
// to 79 columns the labels stay whole and the keys lose blanks between them instead.
std::array<KeySlot, 10> key_bar_layout(int width);

}  // namespace satchel
