// The commands of the archive list that run archivers: View, Unpack and Delete.
#pragma once
#include <bramble.h>

#include <cstdint>
#include <string>

#include "archives/archive_view.h"

namespace satchel {

// Expands `command` for the view's archive (or `archive`, a copy of it, when given), the
// entry's stored name and `directory`, and runs it with its output discarded. A result other
// than 0 is shown with the command. An empty template or an expansion longer than the limit is
// reported and not run (127).
int run_archiver(const std::string& command, const ArchiveView& view, const ListNode& entry,
                 const std::string& directory, const std::string& archive = "");

// Each returns the key the list acts on next: handled, or Esc to leave the list.
// How a member taken out of an archive is opened and shown: the browse loop installs its
// open_file here, since the archive browser sits below the loop that opens files.
using FileOpener = int (*)(const std::string& path);
void set_member_opener(FileOpener opener);

std::int32_t view_current_entry(ArchiveView& view);
std::int32_t unpack_entries(ArchiveView& view);
std::int32_t delete_entries(ArchiveView& view);

// Draws the archive's screen: key bar, windows, column heading and header.
void draw_archive_frame(const ArchiveView& view);
// Writes the column heading and the header only.
void write_archive_frame(const ArchiveView& view);

}  // namespace satchel
