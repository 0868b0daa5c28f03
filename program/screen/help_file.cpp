// Help file layout: a header line (topic name, then its title) starts in column 0, the topic's
// lines follow and a line "End" closes it. Lines outside topics that start with a blank are
// ignored; the text of a topic is shown as it stands.
#include "screen/help_file.h"

#include <cctype>

namespace satchel {
namespace {

constexpr std::size_t kTopicNameMax = 31;

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// One line without its end (LF, CR LF or CR), cut to the longest help line.
bool read_line(std::istream& in, std::string& line) {
  line.clear();
  int c = in.get();
  if (c == EOF) return false;
  while (c != EOF && c != '\n' && c != '\r') {
    if (line.size() < kHelpLineMax) line.push_back(static_cast<char>(c));
    c = in.get();
  }
  if (c == '\r' && in.peek() == '\n') in.get();
  return true;
}

bool is_end_line(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return same_ignoring_case(line, "End");
}

}  // namespace

HelpTopic read_help_topic(std::istream& in, std::string_view name) {
  HelpTopic topic;
  std::string line;
  bool collecting = false;
  while (read_line(in, line)) {
    if (collecting) {
      if (is_end_line(line)) break;
      topic.lines.push_back(line);
      continue;
    }
    if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;
    std::size_t word_end = line.find_first_of(" \t");
    std::string_view word = std::string_view(line).substr(0, word_end);
    if (word.size() > kTopicNameMax) word = word.substr(0, kTopicNameMax);
    if (!same_ignoring_case(word, name)) continue;
    std::string_view title;
    if (word_end != std::string::npos) {
      std::size_t title_start = line.find_first_not_of(" \t", word_end);
      if (title_start != std::string::npos) title = std::string_view(line).substr(title_start);
    }
    topic.title.assign(1, ' ');  // built in steps: GCC 12 warns wrongly on " " + s + " "
    topic.title.append(title);
    topic.title.push_back(' ');
    collecting = true;
  }
  if (topic.lines.empty()) topic.title.clear();
  return topic;
}

}  // namespace satchel
