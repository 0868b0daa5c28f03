// Adding new bytes to the end of an existing file the user chose to append to.
#pragma once
#include <cstdio>

#include "operations/held_target.h"
#include "operations/work_file.h"

namespace satchel {

class TargetAppend {
 public:
  TargetAppend() = default;
  ~TargetAppend();
  TargetAppend(const TargetAppend&) = delete;
  TargetAppend& operator=(const TargetAppend&) = delete;

  // Starts an append to the held `target`: the new bytes go at offset `at`, in place of
  // whatever lies from there to the end. Where the target's directory takes a new file, the
  // whole new file is written beside it (its first `at` bytes copied now) and renamed over
  // it. Where the directory refuses new files, the new bytes gather in a temporary file and
  // are then written into the target itself. 0, or a reported result.
  int begin(HeldTarget& target, long at);
  // Where the new bytes are written.
  std::FILE* stream() const;
  // Puts the new bytes in place. 0, or a reported result; the target is then as it was.
  int finish();

 private:
  int write_in_place();

  HeldTarget* target_ = nullptr;
  long at_ = 0;
  WorkFile joined_;
  std::FILE* scratch_ = nullptr;  // in place: the new bytes
};

}  // namespace satchel
