// The work file of the writers: a hidden file beside the file it will replace, so that the
// final rename stays on one file system and two programs never share it.
#pragma once
#include <cstdio>
#include <string>

#include "model/file_guard.h"

namespace satchel {

// Work files are named with this prefix and a random part.
constexpr const char* kWorkFilePrefix = ".satchel-work-";

class WorkFile {
 public:
  WorkFile() = default;
  ~WorkFile() { discard(); }
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  // Creates a new, unique, hidden file (mode 0600) in the directory of `target`, locked for
  // as long as it lives, after removing the work files of killed runs from there. 0, or 110
  // after "Can't create file '%s':\n<reason>" ("Can't overwrite file" when the target
  // exists), naming the target.
  int create(const std::string& target);
  // The same without a message: 0 or the errno.
  int try_create(const std::string& target);
  std::FILE* stream() const { return stream_; }
  const std::string& target() const { return target_; }

  // Writes everything out to the disk; the file stays open (and locked). 0, or 29 after
  // "Error write to file '%s':\n<reason>" naming the target (the work file is removed then).
  int finish();
  // Puts the finished file at the target (the file a symbolic link there names): in place of the file `replaced` describes, after
  // checking that the target still names it unchanged, with its permission bits and (where
  // this user may give them) its owner and group; or, with none, only where there is no file
  // yet, with the permission bits of a new file. 0, or 1 or 110 after a message naming the
  // target (the work file is removed then).
  int commit(const FileIdentity* replaced);
  // Closes and removes the file, if it is still there.
  void discard();

 private:
  std::FILE* stream_ = nullptr;
  std::string path_;
  std::string target_;
  std::string place_;  // the target with its symbolic links followed
};

// Shows "Can't overwrite file '%s':\n<reason>" when an existing `target` was to be replaced,
// else "Can't create file". 110.
int report_not_written(const std::string& target, int error, bool replacing);

}  // namespace satchel
