// The help viewer window over a pick list of the topic's lines.
#include "screen/help_viewer.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "base/program_state.h"
#include "bramble.h"
#include "screen/help_file.h"
#include "screen/main_screen.h"

namespace satchel {
namespace {

const char kHelpFrame[] = "\xDA\xC4\xB7\xBA\xBC\xCD\xD4\xB3";  // ┌─╖║╝═╘│

}  // namespace

int show_help(const std::string& topic) {
  return show_help_file(program_state().help_file_path, topic);
}

int show_help_file(const std::string& path, const std::string& topic_name) {
  HelpTopic topic;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return BRAMBLE_OPEN_FAILED;
    topic = read_help_topic(in, topic_name);
  }
  if (topic.lines.empty()) return 0;

  // The pick list reads the rows straight from the topic's lines.
  std::vector<ListNode> nodes(topic.lines.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].kind = 0;
    nodes[i].text = topic.lines[i].data();
    nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
  }

  show_key_bar(dialog_keys);
  const int w = WSCRMAXX();
  const int h = WSCRMAXY();
  const int n = static_cast<int>(topic.lines.size());
  const int d = std::min(h - 8, n) / 2;
  int window = WDEFINE(w / 2 - 35, h / 2 - d - 1, w / 2 + 34, h / 2 + d + 1, 9, 0x83, kHelpFrame,
                       topic.title.c_str());
  // A topic longer than the smallest screen holds grows and shrinks with the screen's height.
  const bool long_topic = n > kMinScreenRows - 8;
  if (window != 0)
    WSETLAYOUT(window, WLAYOUT_CENTRE, long_topic ? WLAYOUT_START : WLAYOUT_CENTRE, WLAYOUT_CENTRE,
               long_topic ? WLAYOUT_END : WLAYOUT_CENTRE);
  int list = WPDEFINE(window, nodes.data(), 1);
  WPACTIVE(list);
  WPRELEASE(list, 1);
  WRELEASE(window);
  return 0;
}

}  // namespace satchel
