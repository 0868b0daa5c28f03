// The archive browser: an archive's stored files as a pick list with View, Unpack and Delete.
#pragma once
#include <string>

#include "archives/archive_view.h"

namespace satchel {

// Shows the view's list until the user leaves it (or Delete asks for it to be read again). 0.
int browse_archive(ArchiveView& view);

// Reads and shows the archive at `path`, again after each Delete. 0.
int open_archive(const std::string& path, FileKind kind);

}  // namespace satchel
