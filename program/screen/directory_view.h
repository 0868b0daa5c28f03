// The file browser's view of the current directory, kept for the whole run so that other
// screens can compare against it and coming back shows the listing where it was left.
#pragma once
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>

namespace satchel {

// Where a listing was left: its first shown row and the cursor row.
struct ListPosition {
  std::int32_t top = 0;
  std::int32_t row = 0;
};

constexpr int kRememberedDepths = 128;

struct DirectoryView {
  std::string shown;  // the directory listed, as the system names it (no trailing '/')
  dev_t device = 0;   // and the file it is, to compare other paths against
  ino_t inode = 0;
  // Subdirectories entered below the directory where browsing began; ".." lowers it.
  int depth = 0;
  std::array<ListPosition, kRememberedDepths> positions{};
  bool directory_stale = false;  // read the listing again before it is shown next
  bool position_reset = false;   // the next listing starts at its first row
  bool sort_chosen = false;      // the configuration's file sort was taken
};

DirectoryView& directory_view();

// The remembered position of the current depth; the first row past the table.
ListPosition remembered_position();
// Remembers `position` for the current depth (nothing past the table).
void remember_position(ListPosition position);

// `position` moved inside a listing of `count` rows shown in `rows` rows: the cursor on an
// existing row, the top no further than that row.
ListPosition clamp_position(ListPosition position, int count, int rows);

// Marks the listing stale when the directory part of `path` (the current directory when it
// has none) is the directory shown: the same file, however it is named.
void mark_stale_if_shown(const std::string& path);

}  // namespace satchel
