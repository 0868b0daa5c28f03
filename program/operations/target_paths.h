// Names of export targets: the default name, the extension of a kind, the numbered .msg
// series, and the check that a target is none of the files being read.
#pragma once
#include <ctime>
#include <string>

namespace satchel {

// The open file's directory (with its '/'), or the current directory without one, followed
// by "%08x.pkt" of seconds * 256 + hundredths (modulo 2^32).
std::string default_target_name(const std::string& open_path);
std::string default_target_name(const std::string& open_path, std::time_t seconds,
                                unsigned hundredths);

// Whether the file name (after the last '/') has an extension.
bool has_extension(const std::string& path);
// Appends ".pkt", ".msg" or ".txt" for the target kind when the path has no extension and
// names no directory (ends in '/' or names an existing one). False after a message when the
// longer path would not fit.
bool add_kind_extension(std::string& path, int kind);

enum class NameStep { kOnce, kUntilFree };
// Steps the number of the file name ("7" gives "8", "99" "100", "abc" "ab1", "" "1"),
// keeping directory and extension; kUntilFree steps while a file of that name exists.
// False after a message when the path would grow too long.
bool next_msg_name(std::string& path, NameStep step);

// Whether the path names a directory: it ends in '/' or names an existing one.
bool names_directory(const std::string& path);
// When `path` names a directory, changes it to the .msg name after the highest number there
// ("12.msg" after 11.msg; "1.msg" in a directory without any) and returns true.
bool msg_directory_target(std::string& path);

// Whether a file (or anything else) of that name exists.
bool file_exists(const std::string& path);

// Whether `path` is the open file or a file of the loaded message directory (same device and
// inode).
bool is_loaded_file(const std::string& path);

}  // namespace satchel
