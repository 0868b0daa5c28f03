// The file browser's view of the current directory.
#include "screen/directory_view.h"

#include <sys/stat.h>

#include <algorithm>

namespace satchel {

DirectoryView& directory_view() {
  static DirectoryView view;
  return view;
}

ListPosition remembered_position() {
  const DirectoryView& view = directory_view();
  // The table has slots 0 to 127, and ".." can take the depth below the starting directory, so
  // both ends are checked before indexing.
  if (view.depth < 0 || view.depth >= kRememberedDepths) return {};
  return view.positions[static_cast<std::size_t>(view.depth)];
}

void remember_position(ListPosition position) {
  DirectoryView& view = directory_view();
  if (view.depth < 0 || view.depth >= kRememberedDepths) return;
  view.positions[static_cast<std::size_t>(view.depth)] = position;
}

ListPosition clamp_position(ListPosition position, int count, int rows) {
  if (count <= 0 || rows <= 0) return {};
  int row = std::clamp<int>(position.row, 0, rows - 1);
  int top = std::max<int>(position.top, 0);
  // With 30 entries in 10 rows, top 25 and row 7 point at entry 32; the result is row 9 and top
  // 20, which is entry 29, the last.
  if (top + row >= count) {
    // Past the end: the cursor on the last row, as much of the listing above it as fits.
    row = std::min(count - 1, rows - 1);
    top = count - 1 - row;
  }
  return {top, row};
}

void mark_stale_if_shown(const std::string& path) {
  DirectoryView& view = directory_view();
  const std::size_t slash = path.rfind('/');
  std::string directory;
  if (slash == std::string::npos) {
    directory = ".";
  } else if (slash == 0) {
    // For "/name" the slash is at index 0, and cutting there would leave an empty path instead of
    // the root.
    directory = "/";
  } else {
    directory = path.substr(0, slash);
  }
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0) return;
  // Device and inode together identify the directory, so a relative path or a symbolic link to it
  // matches too.
  if (info.st_dev == view.device && info.st_ino == view.inode) {
    view.directory_stale = true;
  }
}

}  // namespace satchel
