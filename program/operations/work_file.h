// The work file of the writers: a hidden file beside the file it will replace, so that the
// final rename stays on one file system and two programs never share it.
#pragma once
#include <cstdio>
#include <string>

namespace satchel {

class WorkFile {
 public:
  WorkFile() = default;
  ~WorkFile() { discard(); }
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  // Creates a new, unique, hidden file (mode 0600, write-locked) in the directory of
  // `target`. 0, or 110 after "Can't create file '%s'".
  int create(const std::string& target);
  std::FILE* stream() const { return stream_; }
  const std::string& path() const { return path_; }

  // Writes everything out to the disk and closes the stream: 0, or 29 after
  // "Error write to file '%s'" (the work file is removed then).
  int finish();
  // Moves the finished file onto `target` with FRENFILE; it takes the permission bits the
  // target has, or those of a new file. 0, or FRENFILE's result after
  // "Can't rename file '%s' to '%s'" (the work file is removed then).
  int commit(const std::string& target);
  // Closes and removes the file, if it is still there.
  void discard();

 private:
  std::FILE* stream_ = nullptr;
  std::string path_;
};

}  // namespace satchel
