// Shortening of long paths for messages.
#include "base/shorten_path.h"

#include "base/file_names.h"

#include <string_view>
#include <vector>

namespace satchel {
namespace {

constexpr char kSeparator = '/';
constexpr std::string_view kPlaceholder = "/.../";

// Splits at every separator; "a/b/" gives "a", "b", "".
std::vector<std::string_view> split_components(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t sep = text.find(kSeparator, start);
    if (sep == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, sep - start));
    start = sep + 1;
  }
}

}  // namespace

std::string shorten_path(const std::string& path, std::size_t width) {
  std::string result(path);
  bool first_pass = true;
  while (shown_name_length(result) > width) {
    std::size_t sep = result.find(kSeparator);
    if (sep == std::string::npos) break;
    std::string head = result.substr(0, sep);
    std::vector<std::string_view> rest = split_components(std::string_view(result).substr(sep + 1));
    // The first pass drops one real component; later ones drop the placeholder and one more.
    std::size_t drop = first_pass ? 1 : 2;
    if (rest.size() < drop + 1) break;  // the last component is never dropped
    std::string shorter = head;
    shorter += kPlaceholder;
    for (std::size_t i = drop; i < rest.size(); ++i) {
      if (i > drop) shorter += kSeparator;
      shorter += rest[i];
    }
    result = std::move(shorter);
    first_pass = false;
  }
  return result;
}

}  // namespace satchel
