// Moving, copying and creating files and directories without ever losing the old content.
#pragma once

namespace bramble {

// Moves source onto target, replacing a file there. A plain rename when both are on one file
// system; across file systems the content is copied to a hidden file beside the target,
// synced, checked and renamed over the target before the source is deleted, so a failure at
// any step leaves the target as it was (or already complete) and the source in place.
// 0, or the errno of the step that failed.
int move_file(const char* source, const char* target);

// Copies source onto target (replacing it in one step) with the source's permission bits and
// modification time. 0, or 1 on any failure (the target is then as it was).
int copy_file(const char* source, const char* target);

// Creates every missing directory of path (mode 0777 less the umask) without changing the
// current directory. A trailing '/' is allowed. 0, or the errno of the step that failed
// (ENOTDIR when a part of the path exists as something else than a directory).
int make_directories(const char* path);

}  // namespace bramble
