// The program's version, shown in the banner; the numbers come from the build.
#include "base/version.h"

const unsigned short satchel_version_major = SATCHEL_VERSION_MAJOR;
const unsigned short satchel_version_minor = SATCHEL_VERSION_MINOR;
