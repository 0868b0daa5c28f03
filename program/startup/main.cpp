// Entry of the satchel program.
#include <cstdio>

#include "startup/version.h"

int main() {
  std::printf("\nSatchel/2 v%hu.%hu.pre-release\n", satchel_version_major, satchel_version_minor);
  return 0;
}
