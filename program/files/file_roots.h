// The roots the drive dialog offers: "/", the home directory and the mount points of the file
// systems of real devices.
#pragma once
#include <string>
#include <vector>

namespace satchel {

// Mount points from the text of /proc/self/mounts whose source is a device path ("/dev/..."),
// octal escapes (\040 for a blank) decoded, in the order listed.
std::vector<std::string> device_mount_points(const std::string& mounts);

// "/", the home directory ($HOME, else the password entry) and the device mount points, each
// once, that are directories the user can enter and read; the current directory is not
// changed to find them.
std::vector<std::string> available_roots();

// The index of the root that holds `directory` (the longest whose path is a leading part of
// it), 0 when none does.
std::size_t root_holding(const std::vector<std::string>& roots, const std::string& directory);

}  // namespace satchel
