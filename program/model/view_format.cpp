// Texts of the message viewer that depend only on their input.
#include "model/view_format.h"

#include <cstdio>

#include "base/utf8_text.h"

namespace satchel {

namespace {

// Where the piece starting at character `start` ends (exclusive, in characters) when the rest
// is longer than `width`: just after the preferred break character at or before position
// `width`. `starts` holds the byte offset of every character.
std::size_t piece_end(const std::string& line, const std::vector<std::size_t>& starts,
                      std::size_t start, std::size_t width) {
  static const char kBreaks[] = {' ', ',', '.', ';', ':'};
  for (char wanted : kBreaks) {
    for (std::size_t at = width; at >= 1; --at) {
      if (line[starts[start + at]] == wanted) return start + at + 1;
    }
  }
  return start + width;
}

}  // namespace

std::vector<std::string> wrap_line(const std::string& line, int width) {
  std::vector<std::string> rows;
  if (width < 1) width = 1;
  const std::size_t w = static_cast<std::size_t>(width);
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < line.size(); ++at)
    if (!continues_char(line[at])) starts.push_back(at);
  const std::size_t count = starts.size();
  starts.push_back(line.size());
  std::size_t start = 0;
  while (count - start > w) {
    std::size_t end = piece_end(line, starts, start, w);
    rows.push_back(line.substr(starts[start], starts[end] - starts[start]));
    start = end;
  }
  if (start < count || rows.empty()) rows.push_back(line.substr(starts[start]));
  return rows;
}

std::string size_field(long text_length) {
  char text[32];
  if (text_length > 999998) return " ###### ";
  if (text_length > 999) {
    std::snprintf(text, sizeof text, " %lu.%03lu ", static_cast<unsigned long>(text_length / 1000),
                  static_cast<unsigned long>(text_length % 1000));
  } else {
    std::snprintf(text, sizeof text, " %lu ",
                  static_cast<unsigned long>(text_length < 0 ? 0 : text_length));
  }
  return text;
}

std::string attribute_abbreviations(std::uint16_t attributes) {
  static const char* const kNames[16] = {"Pvt ", "Cra ", "Rcv ", "Snt ", "Att ", "Trs ",
                                         "Orp ", "K/S ", "Loc ", "Hld ", "Res ", "Frq ",
                                         "Rrq ", "Rrc ", "Arq ", "Urq "};
  if (attributes == 0) return {};
  std::string text = " ";
  for (int bit = 0; bit < 16; ++bit) {
    if (attributes & (1u << bit)) text += kNames[bit];
  }
  return text;
}

}  // namespace satchel
