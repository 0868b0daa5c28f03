// Other processes for the tests of writing beside other writers: one that holds a lock on a
// file the way any program on this system would, and work done as an unprivileged user.
#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_process {

// A child process that opens `path` and holds a classic fcntl record lock of `type` (F_RDLCK
// or F_WRLCK) over the whole file until this object goes.
class LockHolder {
 public:
  LockHolder(const std::string& path, short type);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  // Whether the lock was taken.
  bool holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;  // closed to let the child go
  bool holding_ = false;
};

// What a child process reported: its exit code (-1 when it did not exit) and its text.
struct ChildRun {
  int code = -1;
  std::string text;
};

// The user unprivileged work runs as: "nobody" when the tests run as root, else the user
// running them. Empty when root cannot find that user.
std::optional<std::pair<uid_t, gid_t>> unprivileged_user();

// Runs `body` in a child process as the unprivileged user; the child's result is `body`'s
// return value and the text it filled in. Paths it uses must be reachable for that user.
ChildRun run_unprivileged(const std::function<int(std::string& text)>& body);

// The words that start a program as the unprivileged user: setpriv's when the tests run as
// root, none otherwise. Empty optional when that is impossible here.
std::optional<std::vector<std::string>> unprivileged_command();

}  // namespace test_process
