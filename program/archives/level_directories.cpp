// Level directories: made locked, kept on record, removed on every way out (see
// level_directories.h).
#include "archives/level_directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "archives/tree_removal.h"
#include "base/private_folders.h"

namespace satchel {

namespace {

constexpr int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kExitSignalCount = sizeof kExitSignals / sizeof kExitSignals[0];
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr char kLevelPrefix[] = "level.";

struct Level {
  std::string path;
  int lock_fd;  // holds the lock that tells other starts the directory is in use
};

// Read by the signal handlers: changed only while ExitSignalsHeld. Constant-initialized, so a
// handler never meets it half made.
std::vector<Level> open_levels;

volatile sig_atomic_t running_command = 0;
struct sigaction previous_actions[kExitSignalCount];

void remove_all_levels() {
  for (const Level& level : open_levels) remove_tree(level.path.c_str());
}

void remove_all_levels_at_exit() {
  ExitSignalsHeld held;
  remove_all_levels();
  for (const Level& level : open_levels) close(level.lock_fd);
  open_levels.clear();
}

void on_exit_signal(int sig, siginfo_t* info, void* context) {
  const pid_t command = running_command;
  if (command > 0) {
    // Its own process group (it may not have made it yet): nothing of it writes on.
    kill(-command, SIGKILL);
    kill(command, SIGKILL);
    waitpid(command, nullptr, 0);
  }
  remove_all_levels();
  int index = 0;
  while (index < kExitSignalCount - 1 && kExitSignals[index] != sig) ++index;
  const struct sigaction& before = previous_actions[index];
  if ((before.sa_flags & SA_SIGINFO) != 0) {
    before.sa_sigaction(sig, info, context);
  } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(sig);
  }
  // The handler before did not end the program (or there was none): end as the signal would.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, sig);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(sig);
}

}  // namespace

ExitSignalsHeld::ExitSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : kExitSignals) sigaddset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &before_);
}

ExitSignalsHeld::~ExitSignalsHeld() {
  restore();
}

void ExitSignalsHeld::restore() const {
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

std::optional<std::string> make_level_directory(const std::string& parent) {
  // Held shared from the making of the directory until its own lock is taken, so that a
  // start clearing the parent never takes a new directory for an abandoned one.
  const int parent_fd = open(parent.c_str(), kDirectoryFlags);
  if (parent_fd < 0) return std::nullopt;
  flock(parent_fd, LOCK_SH);
  std::string pattern = parent + "/" + kLevelPrefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  std::optional<std::string> made;
  if (mkdtemp(buffer.data()) != nullptr) {
    const int lock_fd = open(buffer.data(), kDirectoryFlags);
    if (lock_fd >= 0 && flock(lock_fd, LOCK_EX | LOCK_NB) == 0) {
      ExitSignalsHeld held;
      open_levels.push_back(Level{buffer.data(), lock_fd});
      made = std::string(buffer.data());
      add_private_folder(*made);
    } else {
      if (lock_fd >= 0) close(lock_fd);
      rmdir(buffer.data());
    }
  }
  close(parent_fd);
  return made;
}

void remove_level_directory(const std::string& directory) {
  if (directory.empty()) return;
  drop_private_folder(directory);
  remove_tree(directory.c_str());
  ExitSignalsHeld held;
  for (auto it = open_levels.begin(); it != open_levels.end(); ++it) {
    if (it->path != directory) continue;
    close(it->lock_fd);
    open_levels.erase(it);
    break;
  }
}

void clear_abandoned_levels(const std::string& parent) {
  const int parent_fd = open(parent.c_str(), kDirectoryFlags);
  if (parent_fd < 0) return;
  struct stat info {};
  const int list_fd = openat(parent_fd, ".", kDirectoryFlags);
  DIR* listing = list_fd >= 0 ? fdopendir(list_fd) : nullptr;
  if (listing == nullptr || fstat(parent_fd, &info) != 0 || info.st_uid != geteuid()) {
    if (listing != nullptr)
      closedir(listing);
    else if (list_fd >= 0)
      close(list_fd);
    close(parent_fd);
    return;
  }
  flock(parent_fd, LOCK_EX);
  while (const dirent* entry = readdir(listing)) {
    if (std::strncmp(entry->d_name, kLevelPrefix, sizeof kLevelPrefix - 1) != 0) continue;
    const int level_fd = openat(parent_fd, entry->d_name, kDirectoryFlags);
    if (level_fd < 0) continue;
    // A lock that can be had is held by no running satchel.
    if (flock(level_fd, LOCK_EX | LOCK_NB) == 0)
      remove_tree((parent + "/" + entry->d_name).c_str());
    close(level_fd);
  }
  closedir(listing);
  close(parent_fd);
}

void remove_levels_on_exit() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(remove_all_levels_at_exit);
  for (int i = 0; i < kExitSignalCount; ++i) {
    struct sigaction mine {};
    mine.sa_sigaction = on_exit_signal;
    mine.sa_flags = SA_SIGINFO | SA_RESTART;
    sigfillset(&mine.sa_mask);
    sigaction(kExitSignals[i], nullptr, &previous_actions[i]);
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(kExitSignals[i], &mine, nullptr);
  }
}

void set_running_command(pid_t pid) {
  running_command = pid;
}

}  // namespace satchel
