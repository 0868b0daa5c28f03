// Reading one topic out of the help file.
#pragma once
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace satchel {

// Longest help line kept; the rest of a longer line is dropped.
constexpr std::size_t kHelpLineMax = 126;

struct HelpTopic {
  std::string title;  // " " + the header's title + " "
  std::vector<std::string> lines;
};

// Finds the topic whose header's first word equals `name` (letter case ignored) and collects
// its lines up to the "End" line. A topic that is missing or has no lines gives no lines.
HelpTopic read_help_topic(std::istream& in, std::string_view name);

}  // namespace satchel
