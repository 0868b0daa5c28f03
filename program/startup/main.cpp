// Entry of the satchel program.
#include "startup/startup.h"

int main(int argc, char** argv) {
  return satchel::run_satchel(argc, argv);
}
