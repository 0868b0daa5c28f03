// C exports of the file utilities.
#include "archive/file_utilities.h"
#include "bramble.h"

extern "C" {

int FRENFILE(const char* source, const char* target) {
  return bramble::move_file(source, target);
}

int FCOPYFILE(const char* source, const char* target) {
  return bramble::copy_file(source, target);
}

int FMAKEDIR(char* path) {
  return bramble::make_directories(path);
}

}  // extern "C"
