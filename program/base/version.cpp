// The program's version, shown in the banner.
#include "base/version.h"

const unsigned short satchel_version_major = 0;
const unsigned short satchel_version_minor = 24;
