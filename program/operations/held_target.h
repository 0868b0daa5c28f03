// An existing file a writer is about to replace or add to, held for the whole write.
#pragma once
#include <cstdio>
#include <string>

#include "model/file_guard.h"

namespace satchel {

// Opened for reading and writing (so a file the user may not write is refused) and locked
// against every other program that locks, readers included, until it is released. What it
// was when held is kept, so that the path can be checked to still name it unchanged before
// anything is put in its place.
class HeldTarget {
 public:
  HeldTarget() = default;
  ~HeldTarget() { release(); }
  HeldTarget(const HeldTarget&) = delete;
  HeldTarget& operator=(const HeldTarget&) = delete;

  // 0, or 110 after "Can't open file '%s':\n<reason>" (another program holding it is a
  // reason too).
  int hold(const std::string& path);
  std::FILE* stream() const { return stream_; }
  const std::string& path() const { return path_; }
  const FileIdentity& identity() const { return identity_; }
  // 0 when a new file may take the held one's place; 1 after "File '%s' has %u names (hard
  // links). ..." when it has other names, which would keep the old file.
  int check_replaceable() const;
  void release();

 private:
  std::FILE* stream_ = nullptr;
  std::string path_;
  FileIdentity identity_;
  nlink_t links_ = 1;
};

}  // namespace satchel
