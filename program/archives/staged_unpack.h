// Unpacking through a private folder: what an archiver wrote there is moved out file by file
// without following links, so nothing a bundle holds makes satchel write outside the folder
// the user chose.
#pragma once
#include <string>
#include <vector>

namespace satchel {

// Something that stayed behind, with the reason shown to the user.
struct NotMoved {
  std::string path;  // relative to the private folder
  std::string reason;
};

struct MoveOutcome {
  int files = 0;        // regular files put in place
  int directories = 0;  // directories met on the way (made, or there already)
  std::vector<NotMoved> left;
};

// Moves each regular file below `from` to the same place below `to`, making the directories
// it needs. Links, devices, sockets and pipes stay where they are. A link or a file standing
// in `to` where a directory is needed stops that branch, a directory standing where a file
// goes stops that file; a file already there is replaced whole (renamed over, or copied beside
// it and renamed over when `to` is on another file system), never written in place. No link is
// followed in either tree; `to` itself is taken as the user named it, and made when missing.
MoveOutcome move_out_files(const std::string& from, const std::string& to);

// Puts the regular file `name` of the folder `from` in place as `name` of the folder `to`:
// renamed, or, across file systems, copied beside it under a hidden name and renamed over, so
// that the file there is the old one or the whole new one at every moment. With `keep`, the
// file in `from` is copied even where it could be renamed, and stays. 0 or an errno value.
int put_file_in_place(const std::string& from, const std::string& to, const std::string& name,
                      bool keep);

// The regular file `relative` ('/' between its parts) below `directory`, reached without
// following a link: its path, or "" when it is not there, is not a regular file, a part of the
// way is not a plain directory, or a part is "..".
std::string find_plain_file(const std::string& directory, const std::string& relative);

}  // namespace satchel
