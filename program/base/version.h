// The program's version, shown in the banner.
#pragma once

extern const unsigned short satchel_version_major;
extern const unsigned short satchel_version_minor;
