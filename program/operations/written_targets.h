// The files a Move wrote its messages to, watched until the source has lost them: a program
// that takes no lock (a tosser) may take a target away meanwhile.
#pragma once
#include <string>

namespace satchel {

// While one lives, the writers note every file they leave (note_written_target).
class TargetWatch {
 public:
  TargetWatch();
  ~TargetWatch();
  TargetWatch(const TargetWatch&) = delete;
  TargetWatch& operator=(const TargetWatch&) = delete;
  // Whether check_written_targets found a target no longer holding what was written.
  bool lost() const;
};

// Notes that `path` was left as the open file `fd` now is (its size and last bytes). No
// effect without a TargetWatch.
void note_written_target(const std::string& path, int fd);

// 0 when every noted file is still at its path: the same file, still linked, as long as
// written and ending in the same bytes, once a moment has passed since the last was written.
// Otherwise 1 after "The moved messages are no longer in '%s': another program took or
// changed it. They stay in '%s'." naming the target and `source`.
int check_written_targets(const std::string& source);

}  // namespace satchel
