// Extracting one stored or deflated member of a ZIP archive, checked by size and CRC-32.
#pragma once

namespace bramble {

// FUNZIP: member (full stored name, ASCII case ignored) of archive into directory.
int unzip_member(const char* archive, const char* member, const char* directory);

}  // namespace bramble
