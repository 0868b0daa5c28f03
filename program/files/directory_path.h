// Paths of the file browser: the working directory, a child and a parent of a directory.
#pragma once
#include <climits>
#include <cstddef>
#include <optional>
#include <string>

namespace satchel {

// The longest path the program opens or changes to (a path and its NUL fill PATH_MAX).
constexpr std::size_t kMaxPathLength = PATH_MAX - 1;

// The working directory, however long; nullopt when it cannot be found (it was removed).
std::optional<std::string> working_directory();

// `directory` + '/' + `name` ("/name" at the root), or nullopt when the result would be
// longer than `limit` characters: a path is refused, never cut.
std::optional<std::string> join_path(const std::string& directory, const std::string& name,
                                     std::size_t limit = kMaxPathLength);

// The directory above an absolute `directory` ("/a/b" gives "/a", "/a" and "/" give "/").
std::string parent_directory(const std::string& directory);

}  // namespace satchel
