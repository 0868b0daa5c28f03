// Where the fuzz targets that write files put their scratch files: in memory where the system
// has a place for it. On a disk the writers' fsync and the journal's work for every new file
// and directory cost more than the rest of an input.
#pragma once
#include <unistd.h>

#include <string>

namespace fuzz_scratch {

inline const std::string& root() {
  static const std::string place = access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
  return place;
}

}  // namespace fuzz_scratch
