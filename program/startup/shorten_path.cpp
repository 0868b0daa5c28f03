// Shortening of long paths for messages.
#include "startup/shorten_path.h"

#include <vector>

namespace satchel {

// Splits the path at each '/' and drops components after the first, one per pass, until the rest
// fits or only the last is left. With width 15, "/home/ann/mail/a.pkt" (20) becomes
// "/.../ann/mail/a.pkt" (19), then "/.../mail/a.pkt" (15). A name without '/' is not shortened to
// the width.
std::string shorten_path(const std::string& path, size_t width) {
  std::string result = path.substr(0, 259);
  size_t first_separator = result.find('/');
  if (first_separator == std::string::npos) return result;

  std::string first = result.substr(0, first_separator);
  std::vector<std::string> rest;
  size_t start = first_separator + 1;
  while (true) {
    size_t end = result.find('/', start);
    rest.push_back(result.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }

  size_t dropped = 0;
  while (result.size() > width && rest.size() - dropped > 1) {
    ++dropped;
    result = first + "/...";
    for (size_t i = dropped; i < rest.size(); ++i) result += "/" + rest[i];
  }
  return result;
}

}  // namespace satchel
