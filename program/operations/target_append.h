// Adding new bytes to the end of an existing file the user chose to append to.
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <string>

#include "operations/held_target.h"

namespace satchel {

// Writes into the held file itself, never a new file in its place: a program waiting for the
// file's lock, or holding it open, keeps the file it has, its other names (hard links) stay
// names of it, and a directory the user may not write, or a sticky one, makes no difference.
class TargetAppend {
 public:
  TargetAppend() = default;
  ~TargetAppend();
  TargetAppend(const TargetAppend&) = delete;
  TargetAppend& operator=(const TargetAppend&) = delete;

  // Starts an append to the held `target`: the new bytes go at offset `at`, in place of
  // whatever lies from there to the end. The first bytes that would overwrite old ones (a
  // packet's end word) are held back; the rest go straight past them. 0, or a reported
  // result (1 when the file was changed since it was held).
  int begin(HeldTarget& target, long at);
  // Where the new bytes are written.
  std::FILE* stream() const { return stream_; }
  // Puts the new bytes in place: everything but the held-back bytes, synced, then (when the
  // path still names the held file as far as it was written) the held-back bytes, synced.
  // Until that last small write every reader finds the old file's end where it was. 0, or a
  // reported result; the file is then as it was.
  int finish();

  // Where the new bytes go (used by the stream's functions).
  struct Sink {
    int fd = -1;
    off_t at = 0;         // offset of the first new byte in the file
    off_t written = 0;    // new bytes so far
    off_t held_size = 0;  // of them, kept here until the end
    char held[2] = {};
  };

 private:
  int undo(int error, bool report);

  HeldTarget* target_ = nullptr;
  std::FILE* stream_ = nullptr;
  Sink sink_;
  off_t old_size_ = 0;
  std::string old_end_;  // the bytes from `at` to the old end, put back on failure
};

}  // namespace satchel
