// A few short lines kept together as one arena text: each line is its length in two bytes
// (low byte first) followed by its bytes, so a message holds one pointer for all of them.
#pragma once
#include <string>
#include <string_view>

#include "model/text_arena.h"

namespace satchel {

class PackedLines {
 public:
  PackedLines() = default;
  explicit PackedLines(const char* block) : block_(block) {}

  // Line `index`; the caller knows how many lines there are.
  std::string_view operator[](int index) const;

  // Adds `line` (at most 65535 bytes) to the packed form being built in `out`.
  static void append(std::string& out, std::string_view line);

 private:
  const char* block_ = nullptr;
};

}  // namespace satchel
